#pragma once

#include "indicators/frame/op_indicator.h"
#include "indicators/frame/relative_strength.h"

namespace velmora {

// RSI(input, length): the relative strength index of the closes.
class OpRSI final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  InputField close_;
  RelativeStrength strength_;
};

}  // namespace velmora
