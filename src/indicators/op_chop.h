#pragma once

#include "indicators/frame/op_indicator.h"
#include "indicators/frame/true_range.h"

namespace velmora {

// CHOP(input, length): how much of the bars' true ranges went back and forth inside the range of them all.
class OpCHOP final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  TrueRanges ranges_;
  OutputField range_, true_high_, true_low_, choppiness_;
};

}  // namespace velmora
