/*
 * Turns true ranges into a running exponential average. Compute carries on from the average stored
 * before the pass's range, so a pass builds on what earlier ones left.
 */
#include "indicators/op_atr.h"

#include <cmath>

#include "indicators/frame/smoothing.h"

namespace velmora {

Definition OpATR::Define(Arguments& arguments) {
  length_ = arguments.Length();
  offset_ = arguments.OptionalInteger();
  // The true range also takes in the close of the bar before, hence one more than an EMA looks
  // back: length 14 and offset 2 give 2 * 14 + 2 + 1 = 31.
  return {.keyword = "ATR",
          .parameters = Format("%d,%d", length_, offset_),
          .field_title = TitleWithOffset("ATR", length_, offset_),
          .passes_keys_on = false,
          .inputs = {{&ranges_.close, {"Close"}}, {&ranges_.high, {"High"}}, {&ranges_.low, {"Low"}}},
          .outputs = {{&average_, "ATR"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimal,
          .offset = offset_,
          .look_back = 2 * length_ + offset_ + 1};
}

std::string OpATR::Title(std::string_view input) const {
  return Format("ATR (%s) Len:%d, Off:%d", input, length_, offset_);
}

// The average deliberately starts from 0, and has the factor of an EMA rather than 1 / length.
void OpATR::Compute(Pass& pass) {
  const double factor = SmoothingFactor(length_);
  double average = pass.ValueBefore(pass.range().first, average_).value_or(0);
  for (const RecordIndex i : pass.range()) {
    const auto range = ranges_.At(i);
    // A bar without a range stores nothing and leaves the average as it was.
    if (!range) continue;
    average = Smooth(average, std::abs(range->size()), factor);
    pass.Store(average_, i, average);
  }
}

}  // namespace velmora
