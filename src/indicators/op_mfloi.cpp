/*
 * Feeds the product of AvgHLC and Volume to a RelativeStrength, which does the computing.
 */
#include "indicators/op_mfloi.h"

namespace velmora {

Definition OpMFLOI::Define(Arguments& arguments) {
  length_ = arguments.Length();
  // The three outputs are members of strength_, so its Compute can fill them; this class stores
  // nothing itself.
  return {
      .keyword = "MFLOI",
      .parameters = Format("%d", length_),
      .field_title = Format("MFLOI(%d)", length_),
      .inputs = {{&price_, {"AvgHLC"}}, {&volume_, {"Volume"}}},
      .outputs = {{&strength_.index, "MFLOI"}, {&strength_.average_rise, "HAVG"}, {&strength_.average_fall, "LAVG"}},
      .price_type = kPriceType2Decimals,
      .look_back = length_};
}

std::string OpMFLOI::Title(std::string_view input) const { return Format("MFLOI (%s) Len:%d", input, length_); }

void OpMFLOI::Compute(Pass& pass) { strength_.Compute(pass, Product(price_, volume_), length_); }

}  // namespace velmora
