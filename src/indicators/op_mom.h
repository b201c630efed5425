#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// MOM(input, field, length[, mode]): a value against the one `length` values before it.
class OpMOM final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  enum class Mode { kDifference = 0, kRateOfChange = 1, kRatio = 2 };

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  std::optional<double> Change(double now, double then) const;

  int32_t length_ = 0;
  Mode mode_ = Mode::kDifference;
  InputField value_;
  OutputField momentum_;
};

}  // namespace velmora
