#pragma once

#include <cstdint>

#include "platform/replaceable.h"

namespace velmora {

// A reading of the monotonic clock, or a span of it. Readings wrap every 49.7 days: compare them only by subtraction.
using Millis = uint32_t;

// Whether `now` is at or past `moment`. The two must lie less than 24 days apart.
constexpr bool HasReached(Millis now, Millis moment) { return static_cast<int32_t>(now - moment) >= 0; }

// Seconds since 1970-01-01 00:00 UTC.
using UnixTime = int64_t;

// Where the time comes from. Only tests deal with this; the library uses `Clock`.
class TimeSource {
 public:
  static TimeSource& System();

  virtual Millis Now() = 0;
  virtual void Sleep(Millis span) = 0;
  // How long a thread with `remaining` to wait may really block before it must read the clock again.
  virtual Millis BlockingSpan(Millis remaining) = 0;
  virtual UnixTime Utc() = 0;
  // Seconds by which the machine's local time is ahead of UTC at `moment`.
  virtual int32_t LocalOffset(UnixTime moment) = 0;

 protected:
  ~TimeSource() = default;
};

// The library's one clock.
class Clock {
 public:
  static Millis Now() { return Source().Now(); }
  static Millis Since(Millis moment) { return Now() - moment; }

  // For short pauses only: nothing can interrupt it. A longer wait belongs on an `Event`.
  static void Sleep(Millis span) { Source().Sleep(span); }

  static UnixTime Utc() { return Source().Utc(); }
  static int32_t LocalOffset(UnixTime moment) { return Source().LocalOffset(moment); }

  // What the machine's wall clock shows, as seconds since it showed 1970-01-01 00:00.
  static int64_t Local() {
    const UnixTime now = Utc();
    return now + LocalOffset(now);
  }

 private:
  static TimeSource& Source() { return Replaceable<TimeSource>::Current(); }
};

// The end of a wait, on `Clock`.
class Deadline {
 public:
  static Deadline After(Millis span) { return Deadline(Clock::Now(), span); }

  Millis Remaining() const {
    const Millis elapsed = Clock::Since(start_);
    return elapsed < span_ ? span_ - elapsed : 0;
  }
  bool HasPassed() const { return Remaining() == 0; }

  // The time-out to hand to a blocking system call. Test `HasPassed` when the call returns, and go round again.
  Millis BlockingSpan() const { return Replaceable<TimeSource>::Current().BlockingSpan(Remaining()); }

 private:
  Deadline(Millis start, Millis span) : start_(start), span_(span) {}

  Millis start_;
  Millis span_;
};

}  // namespace velmora
