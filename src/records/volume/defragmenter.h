#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "records/volume/block_mover.h"

namespace velmora {

// Walks the data file from front to back, closes every gap, and puts the older blocks of a key right behind the newer
// ones once they are a week old, which is the order in which history is read. Needs the writer's lock.
class Defragmenter {
 public:
  Defragmenter(VolumeStorage& storage, const ChainLinks& links, BlockMover& mover)
      : storage_(storage), links_(links), mover_(mover) {}

  // Goes on where the last call stopped. False at the end of the data and after an error.
  bool Defragment(Millis budget);
  uint32_t cursor() const { return cursor_; }
  void Restart() { cursor_ = 0; }

 private:
  void RewindToFreeSpace();
  bool Step(uint32_t cutoff);
  bool PullOlderBehind(const PlacedBlock& block);

  VolumeStorage& storage_;
  const ChainLinks& links_;
  BlockMover& mover_;
  uint32_t cursor_ = 0;
};

}  // namespace velmora
