/*
 * Computes a period's pivot by one of several formulas, then fills a fixed array with the prices
 * of two periods and the levels derived from them. The pivots must already be set in both periods
 * when FillPeriodLevels is called.
 */
#include "indicators/pivot_levels.h"

namespace velmora {

double PivotOf(int formula, const PivotPeriod& before, double open) {
  constexpr double kThird = 1.0 / 3;
  switch (formula) {
    case 1:
      return (before.close + before.low + before.high + before.open) * 0.25;
    case 2:
      return (before.close + before.open) * 0.5;
    case 3:
      return (open + open + before.low + before.high) * 0.25;
    case 4:
      return (before.low + before.high + open) * kThird;
    default:
      return (before.close + before.low + before.high) * kThird;
  }
}

PivotValues FillPeriodLevels(const PivotPeriod& period, const PivotPeriod& before, const UserLevels& user_levels) {
  PivotValues values{std::nullopt, period.open, period.high, period.low, period.close,
                     before.pivot, before.open, before.high, before.low, before.close};
  // A pivot of 0 in either period means no levels; the prices already placed are still returned.
  if (period.pivot == 0 || before.pivot == 0) return values;
  values.front() = period.pivot;

  // A level of exactly 0 stays absent.
  size_t next = kDayMarker2 + 1;
  // Each call takes the next slot even when the level is absent. Two sets of eight and six user
  // levels fill the 22 slots after the markers exactly, so the order of the calls must match
  // kPivotFields.
  const auto add = [&](double level) { values[next++] = level != 0 ? std::optional(level) : std::nullopt; };
  const auto add_with_halves = [&](std::array<double, 4> levels) {
    double inner = period.pivot;
    for (const double level : levels) {
      // Each level is preceded by its midpoint with the one before, beginning at the pivot.
      add((level + inner) * 0.5);
      add(inner = level);
    }
  };

  const double pivot = period.pivot, high = before.high, low = before.low;
  const double r2 = pivot + (high - low), s2 = pivot - (high - low);
  // With a pivot of 10, a high of 12 and a low of 9, the levels are 11, 13, 14 and 16, and the
  // first midpoint is 10.5.
  add_with_halves({2 * pivot - low, r2, 2 * pivot + (high - 2 * low), r2 + pivot - s2});
  add_with_halves({2 * pivot - high, s2, 2 * pivot - (2 * high - low), pivot - r2 + s2});
  // These use the period's own range, not the one before: a fraction of 0.5 between 10 and 14
  // gives 12. One that is off passes 0 and so stays absent.
  for (const auto fraction : user_levels) add(fraction ? period.low + (period.high - period.low) * *fraction : 0);
  return values;
}

}  // namespace velmora
