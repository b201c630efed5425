/*
 * Admits a writer or a reader to a volume by means of two mutexes. Lock() takes gate_ before
 * readers_mutex_ and keeps the gate while it waits, so later arrivals queue behind it; the Guard
 * it returns undoes the lock through Unlock().
 */
#include "records/volume/volume_lock.h"

#include "platform/event.h"

namespace velmora {

void VolumeLock::Guard::Unlock() {
  if (lock_) std::exchange(lock_, nullptr)->Unlock(mode_);
}

VolumeLock::Guard VolumeLock::Lock(LockMode mode) {
  std::unique_lock gate(gate_);
  std::unique_lock readers(readers_mutex_);
  const bool alone = AwaitCondition(reader_left_, readers, Deadline::After(wait_limit_), [&] { return readers_ == 0; });
  if (mode == LockMode::kReader) {
    ++readers_;
    last_read_clock_ = Clock::Now();
    return {this, mode};
  }
  if (!alone) return {nullptr, mode};
  // Detaches the mutex without unlocking it, so gate_ stays locked until the writer's Unlock().
  gate.release();
  return {this, mode};
}

void VolumeLock::Unlock(LockMode mode) {
  if (mode == LockMode::kWriter) return gate_.unlock();
  const std::lock_guard readers(readers_mutex_);
  --readers_;
  reader_left_.notify_all();
}

bool VolumeLock::WasReadWithin(Millis span) const {
  const std::lock_guard readers(readers_mutex_);
  return last_read_clock_ && Clock::Since(*last_read_clock_) <= span;
}

}  // namespace velmora
