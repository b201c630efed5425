#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace watch {

// Lets the library's threads wake the main one.
class WakeUp {
 public:
  void Raise() {
    const std::lock_guard lock(mutex_);
    raised_ = true;
    changed_.notify_all();
  }

  // Waits up to `patience` for a Raise, and says whether one has come since the last wait.
  bool Wait(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [this] { return raised_; });
    return std::exchange(raised_, false);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

}  // namespace watch
