#pragma once

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "support/eventually.h"

namespace velmora {

// The library's clock for as long as it lives. It moves only by `Advance` and `Clock::Sleep`, and starts shortly before
// the wrap, so that every test crosses it. Declare it before anything that owns threads.
class FakeClock final : public TimeSource {
 public:
  // Wednesday 2003-06-18 12:00:00.
  static constexpr UnixTime kDefaultUtc = 1'055'937'600;

  void Advance(Millis span) { elapsed_ += span; }

  // For a thread that may not have begun its wait yet: moves on in steps until `done()` holds.
  template <class Predicate>
  [[nodiscard]] bool AdvanceUntil(Millis step, Predicate done) {
    return Eventually([&] {
      if (done()) return true;
      Advance(step);
      return false;
    });
  }

  void SetUtc(UnixTime now) { first_utc_ = now - elapsed_ / 1000; }
  void SetLocalOffset(int32_t seconds) { local_offset_ = seconds; }

  Millis Now() override { return kFirstReading + static_cast<Millis>(elapsed_); }
  void Sleep(Millis span) override {
    Advance(span);
    std::this_thread::yield();
  }
  Millis BlockingSpan(Millis remaining) override { return std::min<Millis>(remaining, 1); }
  UnixTime Utc() override { return first_utc_ + elapsed_ / 1000; }
  int32_t LocalOffset(UnixTime) override { return local_offset_; }

 private:
  static constexpr Millis kFirstReading = 0u - 5000u;

  std::atomic<int64_t> elapsed_{0};
  std::atomic<UnixTime> first_utc_{kDefaultUtc};
  std::atomic<int32_t> local_offset_{0};
  Replaceable<TimeSource>::Scope in_force_{*this};
};

}  // namespace velmora
