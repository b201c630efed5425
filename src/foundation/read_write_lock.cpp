/*
 * Readers pass through the gate and are counted, while a writer keeps the gate and waits for the
 * count to reach zero.
 */
#include "foundation/read_write_lock.h"

#include "platform/event.h"

namespace velmora {

void ReadWriteLock::EnterRead() {
  // The gate is recursive, so the writing thread can pass it again.
  const std::lock_guard gate(gate_);
  const std::lock_guard lock(readers_mutex_);
  ++readers_;
}

void ReadWriteLock::LeaveRead() {
  const std::lock_guard lock(readers_mutex_);
  if (--readers_ == 0) last_reader_left_.notify_one();
}

bool ReadWriteLock::LockWrite() {
  gate_.lock();
  std::unique_lock lock(readers_mutex_);
  const auto alone = [this] { return readers_ == 0; };
  return alone() || AwaitCondition(last_reader_left_, lock, Deadline::After(wait_limit_ms_), alone);
}

}  // namespace velmora
