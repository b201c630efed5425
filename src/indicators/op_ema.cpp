/*
 * Keeps an exponential average of one field, continuing from the average that an earlier pass
 * stored before the range.
 */
#include "indicators/op_ema.h"

#include "indicators/frame/smoothing.h"

namespace velmora {

Definition OpEMA::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName());
  length_ = arguments.Length();
  offset_ = arguments.OptionalInteger();
  // Length 20 and offset 5 look back 2 * 20 + 5 = 45.
  return {.keyword = "EMA",
          .parameters = Format("%s,%d,%d", field, length_, offset_),
          .field_title = TitleWithOffset("EMA", length_, offset_),
          .passes_keys_on = false,
          .inputs = {{&value_, {field}}},
          .outputs = {{&average_, "EMA"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimal,
          .offset = offset_,
          .look_back = 2 * length_ + offset_};
}

std::string OpEMA::Title(std::string_view input) const {
  return Format("Exp. Moving Average (%s) Len:%d, Off:%d", input, length_, offset_);
}

void OpEMA::Compute(Pass& pass) {
  const double factor = SmoothingFactor(length_);
  std::optional<double> average = pass.ValueBefore(pass.range().first, average_);
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    // A gap stores nothing and does not disturb the average, which goes on from the last value
    // present.
    if (!value) continue;
    // With nothing stored before, the first value stands in for the previous average, so the
    // average starts at the level of the data and not at 0.
    average = Smooth(average.value_or(*value), *value, factor);
    pass.Store(average_, i, *average);
  }
}

}  // namespace velmora
