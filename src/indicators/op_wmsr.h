#pragma once

#include "indicators/frame/close_in_range.h"
#include "indicators/frame/op_indicator.h"

namespace velmora {

// WMSR(input, length[, smoothing]): Williams %R, the place of the close in the recent range from -100 to 0.
class OpWMSR final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  CloseInRange range_;
  int32_t smoothing_ = 0;
  OutputField raw_;
  OutputField above_upper_;
  OutputField below_lower_;
  OutputField average_;
};

}  // namespace velmora
