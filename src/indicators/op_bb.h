#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// BB(input, field, length, width): an average, and bands `width` standard deviations above and below it.
class OpBB final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  double width_ = 0;
  InputField value_;
  OutputField basis_, upper_, lower_;
};

}  // namespace velmora
