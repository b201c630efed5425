#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "operators/framework/record_range.h"

namespace velmora {

// The bars of one day or week, taken together.
struct PivotPeriod {
  RecordRange bars;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double pivot = 0;
};

inline constexpr std::array<std::string_view, 34> kPivotFields = {
    "Pivot",     "Open",      "High",       "Low", "Close", "YestPivot", "YestOpen", "YestHigh", "YestLow",
    "YestClose", "DayMarker", "DayMarker2", "R05", "R10",   "R15",       "R20",      "R25",      "R30",
    "R35",       "R40",       "S05",        "S10", "S15",   "S20",       "S25",      "S30",      "S35",
    "S40",       "U1",        "U2",         "U3",  "U4",    "U5",        "U6"};
inline constexpr size_t kDayMarker = 10;
inline constexpr size_t kDayMarker2 = 11;

// In the order of kPivotFields.
using PivotValues = std::array<std::optional<double>, kPivotFields.size()>;
// The fraction of a period's range at which each user level lies; nothing for one that is off.
using UserLevels = std::array<std::optional<double>, 6>;

// The pivot of a period that opens at `open`. An unknown formula is the first.
double PivotOf(int formula, const PivotPeriod& before, double open);

// All but the two markers, which differ from bar to bar.
PivotValues FillPeriodLevels(const PivotPeriod& period, const PivotPeriod& before, const UserLevels& user_levels);

}  // namespace velmora
