#include "platform/event.h"

namespace velmora {

void Event::Set() {
  // Notified under the lock, so that a woken thread may destroy the event at once.
  const std::lock_guard lock(mutex_);
  set_ = true;
  changed_.notify_all();
}

void Event::Reset() {
  const std::lock_guard lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  const std::lock_guard lock(mutex_);
  return set_;
}

void Event::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return Consume(); });
}

bool Event::WaitUntil(Deadline deadline) {
  std::unique_lock lock(mutex_);
  return AwaitCondition(changed_, lock, deadline, [this] { return Consume(); });
}

bool Event::Consume() {
  const bool was_set = set_;
  if (kind_ == Kind::kAutoReset) set_ = false;
  return was_set;
}

}  // namespace velmora
