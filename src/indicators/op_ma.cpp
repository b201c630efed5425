/*
 * Computes the simple moving mean shared by the variants, whose name, description, price rule and
 * handling of a missing field come from variant_.
 */
#include "indicators/op_ma.h"

#include "indicators/frame/moving_sum.h"

namespace velmora {

Definition SimpleAverage::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName());
  length_ = arguments.Length();
  offset_ = arguments.OptionalInteger();
  const std::string name(variant_.name);
  // A changed value stays in the window for length - 1 further bars, so length 10 reaches 9 bars
  // on.
  return {.keyword = name,
          .parameters = Format("%s,%d,%d", field, length_, offset_),
          .field_title = TitleWithOffset(name, length_, offset_),
          .inputs = {{&value_, {field}, variant_.if_missing}},
          .outputs = {{&average_, name}},
          .answers_close = true,
          .price_rule = variant_.price_rule,
          .offset = offset_,
          .look_back = length_ + offset_,
          .reach = length_ - 1,
          .recomputes_on_request = true};
}

std::string SimpleAverage::Title(std::string_view input) const {
  return Format("%s (%s) Len:%d, Off:%d", variant_.description, input, length_, offset_);
}

void SimpleAverage::Compute(Pass& pass) {
  MovingSum window(pass, value_, length_);
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    if (!value) continue;
    window.Add(i, *value);
    // Nothing is stored until the window is full: with length 3, the values 1, 2, 3, 7 give no
    // mean for the first two, then 2 and 4.
    if (window.full()) pass.Store(average_, i, window.mean());
  }
}

}  // namespace velmora
