/*
 * Draws bands around an average at a multiple of the average true range. Both figures come from
 * other indicators, whose requests Define writes out; Compute only combines them bar by bar and
 * carries nothing from one bar to the next.
 */
#include "indicators/op_ke.h"

#include <cfloat>

#include "foundation/numbers.h"

namespace velmora {

Definition OpKE::Define(Arguments& arguments) {
  // These follow the order of more_inputs, counted from 1, and must change along with it.
  constexpr size_t kRangeSeries = 1, kAverageSeries = 2;
  const std::string field(arguments.Text());
  length_ = arguments.Length();
  // Has to be read to reach the arguments behind it, and is repeated in the parameters, but has no
  // part in the result.
  const int32_t unused = arguments.Integer();
  width_ = arguments.Real();
  exponential_ = arguments.OptionalFlag();
  // For input X, field Close and length 20, the two requests are ATR(X,20,0) and MA(X,Close,20,0),
  // or EMA in place of MA when exponential.
  return {.keyword = "KE",
          .parameters = Format("%s,%d,%d,%s,%d", field, length_, unused, FormatSignificant(width_, DBL_DIG),
                               exponential_ ? 1 : 0),
          .field_title = Format("KE (%d%s)", length_, exponential_ ? " Exp" : ""),
          .more_inputs = {Format("ATR(%s,%d,0)", arguments.input(), length_),
                          Format("%s(%s,%s,%d,0)", exponential_ ? "EMA" : "MA", arguments.input(), field, length_)},
          .passes_keys_on = false,
          .inputs = {{&close_, {"Close"}},
                     {&range_, {"ATR"}, IfMissing::kRefuse, kRangeSeries},
                     {&average_, {"Close"}, IfMissing::kRefuse, kAverageSeries}},
          .outputs = {{&basis_, "Basis"}, {&upper_, "Upper"}, {&lower_, "Lower"}},
          .price_rule = PriceRule::kOneMoreDecimalOrInteger,
          .look_back = length_,
          .reach = 0};
}

std::string OpKE::Title(std::string_view input) const {
  return Format("Keltner Channels (%s) Len:%d, MaType:%s", input, length_, exponential_ ? "Exp" : "Normal");
}

void OpKE::Compute(Pass& pass) {
  if (average_.price_type() == kPriceTypeThousands) set_price_type(kPriceTypeThousands);
  for (const RecordIndex i : pass.range()) {
    const auto average = average_.At(i), range = range_.At(i);
    if (!average || !range) continue;
    pass.Store(basis_, i, *average);
    // An average of 50, a range of 2 and a width of 1.5 give 53 and 47.
    pass.Store(upper_, i, *average + *range * width_);
    pass.Store(lower_, i, *average - *range * width_);
  }
}

}  // namespace velmora
