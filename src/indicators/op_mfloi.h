#pragma once

#include "indicators/frame/op_indicator.h"
#include "indicators/frame/relative_strength.h"

namespace velmora {

// MFLOI(input, length): the relative strength of the money flow, which is the typical price times the volume.
class OpMFLOI final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  InputField price_, volume_;
  RelativeStrength strength_;
};

}  // namespace velmora
