/*
 * Applies stochastics to another indicator by replacing its own input with a call to that
 * indicator. The variant supplies the keyword, the description and the call, while the lengths
 * come from the arguments.
 */
#include "indicators/op_srsi.h"

namespace velmora {

Definition IndicatorStochastics::Define(Arguments& arguments) {
  rsi_length_ = arguments.Length();
  ReadLengths(arguments);
  // With the SRSI variant, input X and RSI length 14 make the input RSI(X,14), so High and Low are
  // looked for only after RSI.
  return {.keyword = std::string(variant_.keyword),
          .parameters = Format("%d,%d,%d,%d", rsi_length_, range_.length, d_length_, k_length_),
          .field_titles = {"%SrsiK", "%SrsiD"},  // Hosts know them by these numbers, which are not the fields' own.
          .input = Format(variant_.inner_call, arguments.input(), rsi_length_),
          .passes_keys_on = false,
          .inputs = {{&range_.high, {"RSI", "High", "Close"}},
                     {&range_.low, {"RSI", "Low", "Close"}},
                     {&range_.close, {"RSI", "Close"}}},
          .outputs = {{&raw_, "Raw"}, {&k_, "SrsiK"}, {&d_, "SrsiD"}},
          .price_type = kPriceType2Decimals,
          .look_back = TotalLength(),
          .reach = TotalLength()};
}

std::string IndicatorStochastics::Title(std::string_view input) const {
  return Format("%s (%s) = RSI%d %%sK%d(%d) %%sD%d", variant_.description, input, rsi_length_, range_.length, k_length_,
                d_length_);
}

OptionalText IndicatorStochastics::GetOperandExpr(ExprForm form) const {
  // The cast gives null when the input is not an OpIndicator, and then there is no operand
  // expression.
  const auto* inner = dynamic_cast<const OpIndicator*>(&input().series());
  return inner ? inner->GetOperandExpr(form) : std::nullopt;
}

}  // namespace velmora
