#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "records/volume/block_mover.h"

namespace velmora {

// Merges small free extents that lie close together by moving down the blocks between them. Needs the writer's lock.
class Compactor {
 public:
  Compactor(VolumeStorage& storage, BlockMover& mover) : storage_(storage), mover_(mover) {}

  // Goes on where the last call stopped. False when the pass is over, be it by an error.
  bool Compact(Millis budget);
  // False for six hours after a pass.
  bool IsDue() const { return next_pass_.HasPassed(); }
  uint32_t resume() const { return resume_; }
  void Restart() { resume_ = 0; }

 private:
  VolumeStorage& storage_;
  BlockMover& mover_;
  uint32_t resume_ = 0;  // A position in the free list.
  Deadline next_pass_ = Deadline::After(0);
};

}  // namespace velmora
