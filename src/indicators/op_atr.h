#pragma once

#include "indicators/frame/op_indicator.h"
#include "indicators/frame/true_range.h"

namespace velmora {

// ATR(input, length, offset): the exponential average of the true range.
class OpATR final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  int32_t offset_ = 0;
  TrueRanges ranges_;
  OutputField average_;
};

}  // namespace velmora
