#pragma once

#include <cstdint>

#include "foundation/etime.h"
#include "platform/clock.h"
#include "records/volume/chain_links.h"

namespace velmora {

// Makes room by deleting the oldest blocks. It takes the blocks' times for ETime values. Needs the writer's lock.
class Purger {
 public:
  Purger(VolumeStorage& storage, ChainLinks& links) : storage_(storage), links_(links) {}

  // Goes on where the last call stopped. True while the pass has keys left.
  bool Purge(uint32_t hours, Millis budget);
  // The earliest end of any block when the pass began; 0 between passes.
  ETime base() const { return ETime(base_); }

 private:
  uint32_t FindEarliestEnd() const;
  void PurgeKey(uint32_t key, uint64_t cutoff);

  VolumeStorage& storage_;
  ChainLinks& links_;
  uint32_t base_ = 0;
  uint32_t cursor_ = 1;
};

}  // namespace velmora
