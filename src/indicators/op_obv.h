#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// OBV(request): the volume of the bars that closed higher, less that of those that closed lower.
class OpOBV final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  InputField close_, volume_;
  OutputField total_;
};

}  // namespace velmora
