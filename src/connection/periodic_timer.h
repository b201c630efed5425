#pragma once

#include <cstdint>

namespace velmora {

// Tells when a period has passed. It is handed the time, in wrapping milliseconds, and has no lock.
class PeriodicTimer {
 public:
  PeriodicTimer() = default;
  PeriodicTimer(uint32_t now, uint32_t period) { Restart(now, period); }

  void Restart(uint32_t now) {
    start_ = now;
    next_ = now + period_;
  }

  void Restart(uint32_t now, uint32_t period) {
    period_ = period;
    Restart(now);
  }

  // True once for each period, so a late timer catches up one period a call. Also true when the clock went back.
  [[nodiscard]] bool Check(uint32_t now) {
    if (Remaining(now) > 0) return false;
    Restart(WentBack(now) ? now : next_);
    return true;
  }

  // Makes the next Check() true.
  void MakeDue() { next_ = start_; }

  // The milliseconds until Check() becomes true.
  uint32_t Remaining(uint32_t now) const {
    const uint32_t length = next_ - start_;
    const uint32_t elapsed = now - start_;
    return WentBack(now) || elapsed >= length ? 0 : length - elapsed;
  }

  uint32_t period() const { return period_; }

 private:
  bool WentBack(uint32_t now) const { return static_cast<int32_t>(now - start_) < 0; }

  uint32_t start_ = 0;
  uint32_t next_ = 0;
  uint32_t period_ = 0;
};

}  // namespace velmora
