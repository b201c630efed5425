#pragma once

#include "indicators/stochastics.h"

namespace velmora {

// NAME(input, RSI length, range length, D length[, K length]): the stochastics of another indicator of the input.
class IndicatorStochastics : public Stochastics {
 public:
  // That of the other indicator, so that the expression does not apply it twice.
  OptionalText GetOperandExpr(ExprForm form) const final;

 protected:
  struct Variant {
    std::string_view keyword;
    std::string_view description;
    std::string_view inner_call;  // A format for the input and the RSI length.
  };

  IndicatorStochastics(const OpContext& context, const Variant& variant) : Stochastics(context), variant_(variant) {}

 private:
  Definition Define(Arguments& arguments) final;
  std::string Title(std::string_view input) const final;

  const Variant variant_;
  int32_t rsi_length_ = 0;
};

class OpSRSI final : public IndicatorStochastics {
 public:
  explicit OpSRSI(const OpContext& context) : IndicatorStochastics(context, {"SRSI", "StochRSI", "RSI(%s,%d)"}) {}
};

// It never starts: the on-balance volume has none of the fields that it looks for.
class OpTSV final : public IndicatorStochastics {
 public:
  explicit OpTSV(const OpContext& context) : IndicatorStochastics(context, {"TSV", "TSV", "OBV(%s)"}) {}
};

}  // namespace velmora
