#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "records/volume/chain_links.h"
#include "records/volume/volume_storage.h"

namespace velmora {

// Checks chains, and rebuilds those that fail from the blocks that are left. EDBVolume describes the operations.
class ChainRepair {
 public:
  ChainRepair(VolumeStorage& storage, ChainLinks& links) : storage_(storage), links_(links) {}

  [[nodiscard]] bool VerifyChain(uint32_t key);
  std::optional<uint32_t> RepairKey(uint32_t key);
  // Whether the chain was sound. If not, it is repaired; `complaint` takes the volume's name, the key's text and id.
  bool VerifyOrRepair(uint32_t key, const char* complaint = kVerifyFailed);

  bool Verify(Millis budget);
  // False when no key is suspect.
  bool VerifyOneSuspect();
  uint32_t verify_cursor() const { return verify_cursor_; }
  bool full_verify_pending() const { return full_verify_pending_; }

  [[nodiscard]] bool RebuildIndex();

  // The blocks that can be reached from either end of the chain, each once, newest first as far as the links tell.
  // Nothing when the files cannot be read.
  std::optional<std::vector<PlacedBlock>> GatherBlocks(uint32_t key) const;

 private:
  static constexpr const char* kVerifyFailed = "Verify failed in %s for %s (%d)\n";

  bool IsSound(uint32_t key) const;
  bool SetDamagedAside(std::vector<PlacedBlock>& blocks, std::vector<PlacedBlock>& rejected) const;
  ChainLinks::Placement Relink(PlacedBlock& block);
  std::optional<uint32_t> IndexFrom(uint32_t position);

  VolumeStorage& storage_;
  ChainLinks& links_;
  uint32_t verify_cursor_ = 1;
  bool full_verify_pending_ = true;
  Deadline next_pass_ = Deadline::After(0);
};

}  // namespace velmora
