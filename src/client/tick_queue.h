#pragma once

#include <mutex>
#include <utility>

#include "client/op_tag.h"
#include "foundation/memory.h"

namespace velmora {

// The operators that have asked for an idle check outside the periodic timer. Any thread may call; the lock is a leaf,
// so the checks are run on a queue that has been taken out.
class TickQueue {
 public:
  void Add(OpTag tag) {
    const std::lock_guard lock(mutex_);
    tags_.push_back(tag);
  }

  EVector<OpTag> TakeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(tags_, {});
  }

 private:
  std::mutex mutex_;
  EVector<OpTag> tags_;
};

}  // namespace velmora
