#pragma once

#include <cstdint>
#include <optional>

#include "records/volume/chain_links.h"
#include "records/volume/volume_storage.h"

namespace velmora {

// What a search answers in place of a block's address, which is at least 20.
inline constexpr uint32_t kNoBlock = 0;                // Also for a failure.
inline constexpr uint32_t kBeforeOldest = UINT32_MAX;  // -1
inline constexpr uint32_t kAfterNewest = 1;
inline constexpr uint32_t kReachedStopTime = 1;

// Finds and reads blocks for EDBVolume, which describes the operations. It repairs nothing: damage makes the key
// suspect and the answer kNoBlock.
class ChainReader {
 public:
  ChainReader(VolumeStorage& storage, const ChainLinks& links) : storage_(storage), links_(links) {}

  uint32_t ReadOldest(EDBBlockHeader& header, uint32_t key, bool read_data);
  uint32_t ReadNewest(EDBBlockHeader& header, uint32_t key, bool read_data);
  uint32_t FindBlock(EDBBlockHeader& header, uint32_t key, uint32_t time, bool read_data, bool prefer_newer);
  uint32_t ReadOlder(EDBBlockHeader& header, uint32_t stop_time, bool read_data);
  uint32_t ReadNewer(EDBBlockHeader& header, bool read_data);
  bool HasData(uint32_t key) const;

 private:
  uint32_t Oldest(uint32_t key) const;
  uint32_t Read(EDBBlockHeader& header, uint32_t key, uint32_t address, bool read_data);
  uint32_t GiveUp(const ChainWalk& walk, uint32_t key);
  std::optional<uint32_t> SampleBefore(uint32_t key, uint32_t time);
  uint32_t SearchForward(uint32_t key, uint32_t start, uint32_t time, bool prefer_newer);
  uint32_t SearchBackward(uint32_t key, uint32_t time, bool prefer_newer);
  bool ComesNext(const EDBBlockHeader& block, const EDBBlockHeader& origin, ChainWalk::Direction direction) const;
  std::optional<PlacedBlock> FindNeighbour(const EDBBlockHeader& header, ChainWalk::Direction direction);

  VolumeStorage& storage_;
  const ChainLinks& links_;
};

}  // namespace velmora
