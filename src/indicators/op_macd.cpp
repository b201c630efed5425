/*
 * Computes two averages of a field, their distance, the average of that distance as a signal, and
 * the gap between distance and signal. The exponential way carries its state over from the last
 * bar stored before the range, while the simple way works with three moving windows. Both get the
 * distance from Distance, which makes it a difference or a percentage.
 */
#include "indicators/op_macd.h"

#include <algorithm>

#include "indicators/frame/moving_sum.h"
#include "indicators/frame/smoothing.h"

namespace velmora {

Definition AverageDistance::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName());
  first_length_ = arguments.Length();
  second_length_ = arguments.Length();
  signal_length_ = arguments.Length();
  simple_ = arguments.OptionalFlag();
  const std::string name(name_);
  const int32_t longer = std::max(first_length_, second_length_);
  // For 12, 26, 9 the look-back is 2 * 26 + 9 = 61, or 26 + 9 = 35 when simple. A changed value
  // then stays in the longer average for 25 more bars, and the last distance it touches stays in
  // the signal for 8 more: a reach of 33. An exponential average never quite forgets a value, so
  // there the reach has no end.
  return {.keyword = name,
          .parameters = Format("%s,%d,%d,%d,%d", field, first_length_, second_length_, signal_length_, simple_),
          .field_titles = {name, "Signal"},  // Hosts know them by these numbers, which are not the fields' own.
          .inputs = {{&value_, {field}}},
          .outputs = {{&first_, "MA1"}, {&second_, "MA2"}, {&distance_, name}, {&signal_, "Signal"}, {&gap_, "Diff"}},
          .price_rule = PriceRule::kOneMoreDecimal,
          .look_back = (simple_ ? longer : 2 * longer) + signal_length_,
          .reach = simple_ ? longer + signal_length_ - 2 : kAllLaterBars};
}

std::string AverageDistance::Title(std::string_view input) const {
  return Format("%s (%s) %d %d %d%s", name_, input, first_length_, second_length_, signal_length_,
                simple_ ? " (Simple)" : "");
}

void AverageDistance::ComputeExponential(Pass& pass) {
  const double first_factor = SmoothingFactor(first_length_);
  const double second_factor = SmoothingFactor(second_length_);
  const double signal_factor = SmoothingFactor(signal_length_);
  // The three averages must resume from one and the same bar, or the distance and the signal would
  // no longer belong together.
  const std::optional<RecordIndex> seed = pass.Previous(pass.range().first, first_, second_, signal_);
  bool started = seed.has_value();
  double first = seed ? *first_.At(*seed) : 0;
  double second = seed ? *second_.At(*seed) : 0;
  double signal = seed ? *signal_.At(*seed) : 0;
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    if (!value) continue;
    // The very first value becomes both averages, so the first distance is 0, which agrees with a
    // signal that starts from 0.
    first = started ? Smooth(first, *value, first_factor) : *value;
    second = started ? Smooth(second, *value, second_factor) : *value;
    started = true;
    const double distance = Distance(first, second);
    signal = Smooth(signal, distance, signal_factor);
    pass.Store(first_, i, first);
    pass.Store(second_, i, second);
    pass.Store(distance_, i, distance);
    pass.Store(signal_, i, signal);
    pass.Store(gap_, i, distance - signal);
  }
}

// The sets hear of a bar only once it has a signal.
void AverageDistance::ComputeSimple(Pass& pass) {
  MovingSum first(pass, value_, first_length_);
  MovingSum second(pass, value_, second_length_);
  // This window runs over the distances that the loop itself stores, not over the input.
  MovingSum signal(pass, distance_, signal_length_);
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    if (!value) continue;
    first.Add(i, *value);
    second.Add(i, *value);
    // Each average is stored as soon as its own window is full, even while the other still waits.
    if (first.full()) pass.StoreQuietly(first_, i, first.mean());
    if (second.full()) pass.StoreQuietly(second_, i, second.mean());
    if (!first.full() || !second.full()) continue;

    const double distance = Distance(first.mean(), second.mean());
    pass.StoreQuietly(distance_, i, distance);
    signal.Add(i, distance);
    // With 12, 26, 9 the first distance comes at the 26th value and the first signal at the 34th.
    if (!signal.full()) continue;
    pass.Store(signal_, i, signal.mean());
    pass.Store(gap_, i, distance - signal.mean());
  }
}

double AverageDistance::Distance(double first, double second) const {
  if (measure_ == Measure::kDifference) return first - second;
  // Averages of 51 and 50 are 1 apart, or 2 percent of the second. A second average of 0 has no
  // percentage and gives 0.
  return second == 0 ? 0 : (first - second) / second * 100;
}

}  // namespace velmora
