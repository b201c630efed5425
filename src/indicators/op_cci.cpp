/*
 * Measures how far the current value stands from the mean of its window, scaled by the window's
 * mean absolute deviation. Compute keeps the moving mean and stores it as an output of its own,
 * then passes it to IndexAt, which walks the window once more.
 */
#include "indicators/op_cci.h"

#include <cmath>

#include "indicators/frame/moving_sum.h"

namespace velmora {
namespace {

// A value 1.5 mean deviations above the mean thus has the index 1.5 / 0.015 = 100.
constexpr double kDeviationsPerUnit = 0.015;

}  // namespace

Definition OpCCI::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName(Arguments::kShortFieldName));
  length_ = arguments.Length();
  return {.keyword = "CCI",
          .parameters = Format("%s,%d", field, length_),
          .field_title = Format("CCI(%d)", length_),
          .inputs = {{&close_, {"Close"}}, {&value_, {field}}},
          .outputs = {{&index_, "CCI"}, {&mean_, "SMATP"}},
          .price_type = kPriceType2Decimals,
          .price_rule = PriceRule::kAsManyDecimals,
          .look_back = length_,
          .reach = length_ - 1};
}

std::string OpCCI::Title(std::string_view input) const { return Format("CCI (%s) Len:%d", input, length_); }

// Flatness is told from the values themselves: rounding can leave their mean a hair beside them.
double OpCCI::IndexAt(const Pass& pass, RecordIndex i, double value, double mean) const {
  double deviations = 0;
  bool flat = true;
  pass.ForEachInWindow(value_, i, length_, [&](double each) {
    deviations += std::abs(mean - each);
    flat = flat && each == value;
  });
  // Equal values would divide by a zero or tiny deviation. For 1, 2, 3 the mean is 2 and the
  // deviations add up to 2, so the index is 1 / (2 / 3 * 0.015) = 100.
  return flat ? 0 : (value - mean) / (deviations / length_ * kDeviationsPerUnit);
}

void OpCCI::Compute(Pass& pass) {
  MovingSum window(pass, value_, length_);
  for (const RecordIndex i : pass.range()) {
    const std::optional<double> value = value_.At(i);
    if (value) window.Add(i, *value);
    if (!value || !window.full()) continue;
    pass.Store(mean_, i, window.mean());
    pass.Store(index_, i, IndexAt(pass, i, *value, window.mean()));
  }
}

}  // namespace velmora
