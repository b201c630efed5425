#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace velmora {

// A std::latch that keeps its waiters on a condition variable. The standard one waits on the run-time's pool of
// atomic waits, which in the Windows run-time we build with can miss a wake-up and leave a test hanging for good.
class Latch {
 public:
  explicit Latch(ptrdiff_t count) : count_(count) {}

  void count_down() {
    const std::lock_guard lock(mutex_);
    if (count_ > 0 && --count_ == 0) reached_.notify_all();
  }

  bool try_wait() const {
    const std::lock_guard lock(mutex_);
    return count_ == 0;
  }

  void wait() const {
    std::unique_lock lock(mutex_);
    reached_.wait(lock, [this] { return count_ == 0; });
  }

  void arrive_and_wait() {
    count_down();
    wait();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable reached_;
  ptrdiff_t count_;
};

}  // namespace velmora
