/*
 * Computes a moving average that follows its input faster the more directly the input moves.
 * Compute carries the average from bar to bar, and AverageAt derives each new one from a window of
 * values and the average before it.
 */
#include "indicators/op_ama.h"

#include <algorithm>
#include <cmath>

#include "indicators/frame/smoothing.h"

namespace velmora {

Definition OpAMA::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName(/*longest=*/256));
  // At least 2 values are needed for a path, and AverageAt relies on there being an earlier one.
  length_ = std::max(arguments.Integer(), 2);
  fast_ = arguments.Length();
  slow_ = arguments.Length();
  return {.keyword = "AMA",
          .parameters = Format("%s,%d,%d,%d", field, length_, fast_, slow_),
          .field_title = Format("AMA(%d,%d,%d)", length_, fast_, slow_),
          .inputs = {{&value_, {field}}},
          .outputs = {{&average_, "AMA"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimal,
          .look_back = 2 * (length_ + fast_ + slow_)};
}

std::string OpAMA::Title(std::string_view input) const {
  return Format("Adaptive Moving Average (%s) Len:%d, Fast:%d, Slow:%d", input, length_, fast_, slow_);
}

// A bar without a value repeats the average before it.
void OpAMA::Compute(Pass& pass) {
  std::optional<double> average = pass.ValueBefore(pass.range().first, average_);
  for (const RecordIndex i : pass.range()) {
    if (value_.At(i)) average = AverageAt(pass, i);
    if (average) pass.Store(average_, i, *average);
    // Bars without an average are announced as well.
    pass.Announce(i);
  }
}

std::optional<double> OpAMA::AverageAt(const Pass& pass, RecordIndex i) const {
  const double newest = *value_.At(i);
  double oldest = newest;
  double path = 0;
  std::optional<RecordIndex> bar = i;
  for (int32_t values = 1; values < length_; ++values) {
    bar = pass.Previous(*bar, value_);
    // Too few values for a full window give no average.
    if (!bar) return std::nullopt;
    path += std::abs(oldest - *value_.At(*bar));
    oldest = *value_.At(*bar);
  }
  // Values 10, 12, 11 make a path of 3 and a net move of 1, so the efficiency is 1/3.
  const double efficiency = path == 0 ? 0 : std::abs(newest - oldest) / path;
  const double speed = efficiency * (SmoothingFactor(fast_) - SmoothingFactor(slow_)) + SmoothingFactor(slow_);
  const RecordIndex before = *pass.Previous(i, value_);
  // The first average starts from the previous value itself.
  return Smooth(average_.At(before).value_or(*value_.At(before)), newest, speed * speed);
}

}  // namespace velmora
