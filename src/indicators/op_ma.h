/*
 * Declares one moving average and the thin classes that offer it under different names. Each
 * passes a Variant to the protected constructor, and the shared, final methods read it from there,
 * so the classes differ in data and not in behaviour of their own.
 */
#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// NAME(input, field, length[, offset]): the mean of the last values of a field. It goes by four names.
class SimpleAverage : public OpIndicator {
 protected:
  // The views own no text, so they need strings that outlive the indicator, as the literals below
  // do.
  struct Variant {
    std::string_view name;
    std::string_view description;
    PriceRule price_rule;
    IfMissing if_missing = IfMissing::kRefuse;
  };

  SimpleAverage(const OpContext& context, const Variant& variant) : OpIndicator(context), variant_(variant) {}

 private:
  Definition Define(Arguments& arguments) final;
  std::string Title(std::string_view input) const final;
  void Compute(Pass& pass) final;

  const Variant variant_;
  int32_t length_ = 0;
  int32_t offset_ = 0;
  InputField value_;
  OutputField average_;
};

// The one variant that sets if_missing itself; the others keep the default, kRefuse.
class OpMA final : public SimpleAverage {
 public:
  explicit OpMA(const OpContext& context)
      : SimpleAverage(context,
                      {"MA", "Moving Average", PriceRule::kOneMoreDecimalOrInteger, IfMissing::kTakeFirstField}) {}
};

class OpWlab final : public SimpleAverage {
 public:
  explicit OpWlab(const OpContext& context)
      : SimpleAverage(context, {"Wlab", "Moving Average", PriceRule::kOneMoreDecimalOrInteger}) {}
};

// Differs from OpWlab in its price rule as well as in its name and description.
class OpDDO final : public SimpleAverage {
 public:
  explicit OpDDO(const OpContext& context)
      : SimpleAverage(context, {"DDO", "Data-Driven Overlay", PriceRule::kOneMoreDecimal}) {}
};

// No request reaches it: it has no keyword.
class OpJOIN final : public SimpleAverage {
 public:
  explicit OpJOIN(const OpContext& context) : SimpleAverage(context, {"JOIN", "Join", PriceRule::kOneMoreDecimal}) {}
};

}  // namespace velmora
