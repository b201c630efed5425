#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/clock.h"

namespace velmora {

enum class LockMode { kWriter = 0, kReader = 1 };

// The lock of a volume. Everyone, even another reader, first waits for the reader inside to leave. When the limit runs
// out a reader goes in all the same, and a writer fails. A writer may lock again in either mode; a reader that did
// would wait for itself.
class VolumeLock {
 public:
  // Holds the lock, unless it is false. It must end on the thread that took it.
  class [[nodiscard]] Guard {
   public:
    Guard(Guard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)), mode_(other.mode_) {}
    ~Guard() { Unlock(); }

    explicit operator bool() const { return lock_ != nullptr; }
    void Unlock();

   private:
    friend class VolumeLock;
    Guard(VolumeLock* lock, LockMode mode) : lock_(lock), mode_(mode) {}

    VolumeLock* lock_;
    LockMode mode_;
  };

  Guard Lock(LockMode mode);

  void set_wait_limit(Millis limit) { wait_limit_ = limit; }
  bool WasReadWithin(Millis span) const;

 private:
  static constexpr Millis kDefaultWaitLimit = 60'000;

  void Unlock(LockMode mode);

  std::recursive_mutex gate_;  // Readers pass through it; a writer keeps it.
  std::atomic<Millis> wait_limit_ = kDefaultWaitLimit;

  mutable std::mutex readers_mutex_;  // Guards what follows.
  int32_t readers_ = 0;
  std::optional<Millis> last_read_clock_;
  std::condition_variable reader_left_;
};

}  // namespace velmora
