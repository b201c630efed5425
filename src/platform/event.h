#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/clock.h"

namespace velmora {

// Waits on `condition` until `ready()` holds (true) or the deadline passes (false).
template <class Condition, class Lock, class Predicate>
[[nodiscard]] bool AwaitCondition(Condition& condition, Lock& lock, Deadline deadline, Predicate ready) {
  while (!ready()) {
    if (deadline.HasPassed()) return false;
    condition.wait_for(lock, std::chrono::milliseconds(deadline.BlockingSpan()));
  }
  return true;
}

// A signal from one thread to others. Time-outs run on `Clock`.
class Event {
 public:
  enum class Kind {
    kAutoReset,    // one signal ends one wait
    kManualReset,  // stays set until Reset()
  };

  explicit Event(Kind kind = Kind::kAutoReset) : kind_(kind) {}

  void Set();
  void Reset();
  bool IsSet() const;

  void Wait();
  // False when the time ran out first.
  bool WaitFor(Millis span) { return WaitUntil(Deadline::After(span)); }
  bool WaitUntil(Deadline deadline);

 private:
  bool Consume();

  const Kind kind_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

}  // namespace velmora
