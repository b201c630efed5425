#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// ADI(request): the total of each bar's volume, weighted by its move from open to close within its range.
class OpADI final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  InputField open_, close_, high_, low_, volume_;
  OutputField total_;
};

}  // namespace velmora
