#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// KE(input, field, length, unused, width, exponential): an average, and bands `width` average true ranges around it.
class OpKE final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  double width_ = 1;
  bool exponential_ = false;
  InputField close_;  // Gives only the price type.
  InputField range_, average_;
  OutputField basis_, upper_, lower_;
};

}  // namespace velmora
