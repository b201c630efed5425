#pragma once

#include <cstdint>
#include <optional>

#include "records/volume/chain_links.h"
#include "records/volume/chain_repair.h"
#include "records/volume/volume_storage.h"

namespace velmora {

// Adds, replaces and deletes blocks for EDBVolume, which describes the operations. Where the links around the place of
// a change do not agree, the chain is repaired first.
class ChainWriter {
 public:
  ChainWriter(VolumeStorage& storage, ChainLinks& links, ChainRepair& repair)
      : storage_(storage), links_(links), repair_(repair) {}

  uint32_t AddBlock(EDBBlockHeader& block, bool no_flush);
  bool AddOldestBlock(EDBBlockHeader& block);
  uint32_t ReplaceBlock(EDBBlockHeader& block, uint32_t old_address, bool check_old);
  bool DeleteNewest(uint32_t key);
  bool DeleteKey(uint32_t key);

 private:
  // Calls `holds` once more after a repair if it fails at first.
  template <class Condition>
  bool HoldsOnceRepaired(uint32_t key, Condition holds);
  std::optional<PlacedBlock> FindSameTimes(const EDBBlockHeader& block, uint32_t likely_address);
  uint32_t Finish(const EDBBlockHeader& block, uint32_t address, bool flush);

  VolumeStorage& storage_;
  ChainLinks& links_;
  ChainRepair& repair_;
};

}  // namespace velmora
