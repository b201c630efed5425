#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// EMA(input, field, length[, offset]): the exponential average of a field, starting from its first value.
class OpEMA final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  int32_t offset_ = 0;
  InputField value_;
  OutputField average_;
};

}  // namespace velmora
