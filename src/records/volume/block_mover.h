#pragma once

#include <cstdint>

#include "records/volume/chain_links.h"
#include "records/volume/chain_repair.h"
#include "records/volume/volume_storage.h"

namespace velmora {

// Moves blocks within the data file, for compaction and defragmentation. Needs the writer's lock.
class BlockMover {
 public:
  BlockMover(VolumeStorage& storage, ChainLinks& links, ChainRepair& repair)
      : storage_(storage), links_(links), repair_(repair) {}

  // Moves the block at `from` to the start of `room`: space that the caller has taken out of the free list, and that is
  // long enough or ends at `from`. Whatever of the two places ends up empty is freed, also after a failure.
  // What is no linked block is not moved, but repaired, linked or freed as it deserves.
  [[nodiscard]] bool MoveBlock(uint32_t from, Extent room);
  // Moves the block behind a free extent to the extent's start.
  [[nodiscard]] bool CloseGap(Extent gap);
  // Empties a range that starts where a block ends, and takes it out of the free list. A failure claims nothing.
  [[nodiscard]] bool ClaimRange(Extent range);

  enum class Finding { kLiveBlock, kNowFree, kFailure };
  // Reads the header of what lies at an address that is not free. Garbage and stray blocks of key 0 are freed.
  [[nodiscard]] Finding Examine(uint32_t address, EDBBlockHeader& block);

 private:
  bool IsMovable(const EDBBlockHeader& block, uint32_t address) const;
  void SettleUnmovable(uint32_t address);
  bool MoveByWayOf(Extent spare, EDBBlockHeader& block, Extent gap);
  bool Relocate(EDBBlockHeader& block, uint32_t from, Extent room);
  bool RelinkMovedBlock(const EDBBlockHeader& block, uint32_t from, uint32_t to);
  void TakeBackMove(EDBBlockHeader& block, uint32_t from, Extent room);
  bool Vacate(Extent old, Extent room);
  bool Evict(uint32_t address, uint32_t range_end);

  VolumeStorage& storage_;
  ChainLinks& links_;
  ChainRepair& repair_;
};

}  // namespace velmora
