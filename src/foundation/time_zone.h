#pragma once

#include <cstdint>

namespace velmora {

// The process-wide shift, in minutes, of the times that are shown to the host; 0 until set. Any thread.
int32_t TimeZoneMinutes();
void SetTimeZoneMinutes(int32_t minutes);

}  // namespace velmora
