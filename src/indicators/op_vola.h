#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// VOLAEVM(input, length): a yearly volatility, from the extremes of the last 15 records whatever the length.
class OpVOLA final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  InputField close_, high_, low_;
  OutputField volatility_;
};

}  // namespace velmora
