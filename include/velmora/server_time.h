#pragma once

#include <cstdint>

namespace velmora {

// A date and time, laid out like the SYSTEMTIME of Windows.
struct ServerTime {
  uint16_t year;
  uint16_t month;        // 1 to 12
  uint16_t day_of_week;  // 0 is Sunday
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};

}  // namespace velmora
