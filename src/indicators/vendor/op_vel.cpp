/*
 * Feeds one field through the vendor's velocity export in a series that opens and closes within
 * each pass. The mode read by Define affects only the labels, never the numbers.
 */
#include "indicators/vendor/op_vel.h"

namespace velmora {

Definition OpVEL::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName());
  length_ = arguments.Length();
  mode_ = static_cast<Mode>(arguments.OptionalInteger());
  // A mode other than the two named ones is accepted and labelled as plain VEL.
  const char* name = mode_ == Mode::kRateOfChange ? "ROC" : mode_ == Mode::kRatio ? "VEL Ratio" : "VEL";
  return {.keyword = "VEL",
          .parameters = Format("%s,%d,%d", field, length_, mode_),
          .field_title = Format("%s(%d)", name, length_),
          .inputs = {{&value_, {field}}},
          .outputs = {{&velocity_, "VEL"}},
          .price_rule = PriceRule::kOneMoreDecimal,
          .look_back = length_,
          .rewrite = Rewrite::kRevise};
}

std::string OpVEL::Title(std::string_view input) const {
  if (mode_ == Mode::kRateOfChange) return Format("Rate-Of-Change (%s) Len:%d", input, length_);
  return Format("%s (%s) Len:%d", mode_ == Mode::kRatio ? "VEL Ratio" : "VEL", input, length_);
}

void OpVEL::Compute(Pass& pass) {
  const auto lock = LockLibrary();
  void* state = nullptr;
  double last_value = 0;
  double velocity = 0;
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    // Missing values are not sent to the library, and their bars are emptied, as are those it
    // rejects.
    const bool valid = value && export_(*value, length_, &velocity, /*release=*/0, &state, 0) == vendor::kValid;
    pass.Revise(velocity_, i, valid ? std::optional(velocity) : std::nullopt);
    // Remembers the newest present value for the closing call: after 5, 6 and a gap it is still 6.
    // Without any value it stays 0.
    last_value = value.value_or(last_value);
  }
  export_(last_value, length_, &velocity, /*release=*/1, &state, 0);
}

}  // namespace velmora
