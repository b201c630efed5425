/*
 * Computes a moving mean and two bands at an equal distance from it. Define reads the arguments in
 * the order of the request; Compute then keeps a moving sum for the mean and walks the window
 * again for the deviation.
 */
#include "indicators/op_bb.h"

#include <cmath>

#include "foundation/numbers.h"
#include "indicators/frame/moving_sum.h"

namespace velmora {

Definition OpBB::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName());
  length_ = arguments.Length();
  width_ = arguments.OptionalReal();
  const std::string numbers = Format("%d,%s", length_, FormatSignificant(width_));
  // A changed value touches its own bar and the length - 1 after it: 19 for length 20.
  return {.keyword = "BB",
          .parameters = field + ',' + numbers,
          .field_title = "BB(" + numbers + ')',
          .passes_keys_on = false,
          .inputs = {{&value_, {field}}},
          .outputs = {{&basis_, "Basis"}, {&upper_, "Upper"}, {&lower_, "Lower"}},
          .price_rule = PriceRule::kOneMoreDecimalOrInteger,
          .look_back = length_,
          .reach = length_ - 1};
}

std::string OpBB::Title(std::string_view input) const {
  return Format("Bollinger Bands (%s) Len:%d, StdDev:%s", input, length_, FormatSignificant(width_));
}

// The deviation is deliberately that of a sample, not of a population.
void OpBB::Compute(Pass& pass) {
  MovingSum window(pass, value_, length_);
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    if (!value) continue;
    window.Add(i, *value);
    if (!window.full()) continue;

    const double mean = window.mean();
    double squares = 0;
    pass.ForEachInWindow(value_, i, length_, [&](double each) { squares += (each - mean) * (each - mean); });
    // A single value would give 0 / 0 here, so its bands fall on the mean. Values 1, 2, 3 with
    // width 2: mean 2, squares 2, distance 2 * sqrt(2 / 2) = 2, bands 4 and 0.
    const double distance = length_ == 1 ? 0 : width_ * std::sqrt(squares / (length_ - 1));
    pass.Store(basis_, i, mean);
    pass.Store(upper_, i, mean + distance);
    pass.Store(lower_, i, mean - distance);
  }
}

}  // namespace velmora
