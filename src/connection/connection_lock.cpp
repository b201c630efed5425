#include "connection/connection_lock.h"

#include <chrono>

namespace velmora {

void ConnectionLock::lock() {
  std::unique_lock guard(mutex_);
  ++waiting_;
  released_.wait(guard, [this] { return IsAvailable(); });
  --waiting_;
  Enter();
}

void ConnectionLock::unlock() {
  const std::lock_guard guard(mutex_);
  if (holder_ != std::this_thread::get_id() || --depth_ > 0) return;
  holder_ = {};
  released_.notify_all();
}

bool ConnectionLock::TryLockFor(uint32_t timeout_ms) {
  std::unique_lock guard(mutex_);
  ++waiting_;
  const bool available =
      released_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [this] { return IsAvailable(); });
  --waiting_;
  if (available) Enter();
  return available;
}

bool ConnectionLock::LockLast(const std::atomic<bool>& cancelled) {
  std::unique_lock guard(mutex_);
  released_.wait(guard, [&] { return cancelled || (depth_ == 0 && waiting_ == 0); });
  if (cancelled) return false;
  Enter();
  return true;
}

void ConnectionLock::Cancel(std::atomic<bool>& cancelled) {
  const std::lock_guard guard(mutex_);
  cancelled = true;
  released_.notify_all();
}

bool ConnectionLock::IsHeldByThisThread() const {
  const std::lock_guard guard(mutex_);
  return holder_ == std::this_thread::get_id();
}

bool ConnectionLock::IsAvailable() const { return depth_ == 0 || holder_ == std::this_thread::get_id(); }

void ConnectionLock::Enter() {
  holder_ = std::this_thread::get_id();
  ++depth_;
}

}  // namespace velmora
