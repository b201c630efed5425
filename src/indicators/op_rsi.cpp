/*
 * Leaves the whole calculation to RelativeStrength, which fills the index and the average rise and
 * fall from the closes. Define must have read length_ first, since the titles and Compute use it.
 */
#include "indicators/op_rsi.h"

namespace velmora {

Definition OpRSI::Define(Arguments& arguments) {
  length_ = arguments.Length();
  return {.keyword = "RSI",
          .parameters = Format("%d", length_),
          .field_title = Format("RSI(%d)", length_),
          .inputs = {{&close_, {"Close"}}},
          .outputs = {{&strength_.index, "RSI"}, {&strength_.average_rise, "HAVG"}, {&strength_.average_fall, "LAVG"}},
          .price_type = kPriceType2Decimals,
          .look_back = length_};
}

std::string OpRSI::Title(std::string_view input) const { return Format("RSI (%s) Len:%d", input, length_); }

void OpRSI::Compute(Pass& pass) { strength_.Compute(pass, close_, length_); }

}  // namespace velmora
