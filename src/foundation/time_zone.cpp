#include "foundation/time_zone.h"

#include <atomic>

namespace velmora {
namespace {

constinit std::atomic<int32_t> time_zone_minutes = 0;

}  // namespace

int32_t TimeZoneMinutes() { return time_zone_minutes; }

void SetTimeZoneMinutes(int32_t minutes) { time_zone_minutes = minutes; }

}  // namespace velmora
