/*
 * Implements the system's time source on the standard clocks, the steady one for waits and the
 * system one for calendar time.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/time_zone_offset.h"

namespace velmora {
namespace {

template <class Unit, class StandardClock>
int64_t Read() {
  return std::chrono::duration_cast<Unit>(StandardClock::now().time_since_epoch()).count();
}

class SystemTimeSource final : public TimeSource {
 public:
  // The cast keeps the low 32 bits, so a count of 4294967297 ms reads as 1; unsigned subtraction
  // still gives correct spans across the wrap.
  Millis Now() override { return static_cast<Millis>(Read<std::chrono::milliseconds, std::chrono::steady_clock>()); }
  void Sleep(Millis span) override { std::this_thread::sleep_for(std::chrono::milliseconds(span)); }
  Millis BlockingSpan(Millis remaining) override { return remaining; }
  UnixTime Utc() override { return Read<std::chrono::seconds, std::chrono::system_clock>(); }
  int32_t LocalOffset(UnixTime moment) override { return SystemLocalOffset(moment); }
};

constinit SystemTimeSource system_time_source;

}  // namespace

TimeSource& TimeSource::System() { return system_time_source; }

}  // namespace velmora
