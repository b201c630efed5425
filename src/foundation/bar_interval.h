#pragma once

#include <compare>
#include <cstdint>

namespace velmora {

// How a series is cut into bars.
struct BarInterval {
  // The lengths above a day are codes, not spans of the calendar.
  static constexpr uint32_t kTicks = 0;
  static constexpr uint32_t kDaily = 43'200;
  static constexpr uint32_t kWeekly = 5 * kDaily;
  static constexpr uint32_t kMonthly = 20 * kDaily;
  static constexpr uint32_t kQuarterly = 60 * kDaily;
  static constexpr uint32_t kYearly = 365 * kDaily;

  uint32_t length = kTicks;  // In ETime units.
  uint16_t schedule = 0;     // Of the market hours; 0 until an operator fills in its symbol's own.
  uint8_t sessions = 1;      // 1 is the regular session alone.

  auto operator<=>(const BarInterval&) const = default;
};

}  // namespace velmora
