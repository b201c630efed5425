/*
 * Compares each value with the one a fixed number of values earlier, as a difference, a rate of
 * change or a ratio. Compute moves two positions forward together, the current bar and the earlier
 * one, and Change does the arithmetic for the mode.
 */
#include "indicators/op_mom.h"

namespace velmora {

Definition OpMOM::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName());
  length_ = arguments.Length();
  mode_ = static_cast<Mode>(arguments.OptionalInteger());
  // The mode is cast from a plain integer, so numbers outside the enumeration have to be turned
  // away here.
  arguments.Require(mode_ >= Mode::kDifference && mode_ <= Mode::kRatio);
  const char* name = mode_ == Mode::kRateOfChange ? "ROC" : mode_ == Mode::kRatio ? "Momentum Ratio" : "Momentum";
  return {.keyword = "MOM",
          .parameters = Format("%s,%d,%d", field, length_, mode_),
          .field_title = Format("%s(%d)", name, length_),
          .inputs = {{&value_, {field}}},
          .outputs = {{&momentum_, "Momentum"}},
          .price_rule = PriceRule::kOneMoreDecimal,
          .look_back = length_,
          .reach = length_};
}

std::string OpMOM::Title(std::string_view input) const {
  if (mode_ == Mode::kRateOfChange) return Format("Rate-Of-Change (%s) Len:%d", input, length_);
  return Format("%s (%s) Len:%d", mode_ == Mode::kRatio ? "Momentum Ratio" : "Momentum", input, length_);
}

void OpMOM::Compute(Pass& pass) {
  // The bar to compare with trails the current one, by `distance` values so far.
  RecordIndex earlier = pass.range().first;
  int32_t distance = 0;
  // Steps back from the range over bars that have a value; near the start of the data it may find
  // fewer than length_.
  for (; distance < length_; ++distance) {
    const std::optional<RecordIndex> previous = pass.Previous(earlier, value_);
    if (!previous) break;
    earlier = *previous;
  }
  for (const RecordIndex i : pass.range()) {
    const auto now = value_.At(i);
    if (!now) continue;
    // Until the lag is complete, the current value only widens it and `earlier` stays put.
    if (distance < length_) {
      ++distance;
      continue;
    }
    while (!value_.At(earlier)) ++earlier;
    // The step past the bar just used keeps the lag at length_ values, even where bars in between
    // have none.
    if (const auto change = Change(*now, *value_.At(earlier++))) pass.Store(momentum_, i, *change);
    // The bar is announced even if it got no result.
    pass.Announce(i);
  }
}

std::optional<double> OpMOM::Change(double now, double then) const {
  if (mode_ == Mode::kDifference) return now - then;
  if (then == 0) return std::nullopt;
  // From 100 to 110 the rate of change is 10 and the ratio 110.
  return (mode_ == Mode::kRateOfChange ? now - then : now) / then * 100;
}

}  // namespace velmora
