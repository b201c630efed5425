#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace velmora {

// The library's outermost lock: whoever holds it stops the dispatch thread. It is recursive, and unlike a plain mutex
// it can be put into the host's hands: a flood of messages cannot starve a thread that waits for it.
class ConnectionLock {
 public:
  void lock();
  // Does nothing on a thread that does not hold the lock.
  void unlock();

  // The time-out runs on the system's clock.
  [[nodiscard]] bool TryLockFor(uint32_t timeout_ms);

  // Lets every other waiting thread go first. Gives up once `cancelled` has been set through Cancel().
  [[nodiscard]] bool LockLast(const std::atomic<bool>& cancelled);
  void Cancel(std::atomic<bool>& cancelled);

  bool IsHeldByThisThread() const;

 private:
  bool IsAvailable() const;
  void Enter();

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id holder_;
  uint32_t depth_ = 0;
  uint32_t waiting_ = 0;
};

}  // namespace velmora
