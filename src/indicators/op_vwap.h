#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// VWAP(input): the average of the last ten closes, weighted by their volumes. No request reaches it.
class OpVWAP final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  InputField close_, volume_;
  OutputField average_;
};

}  // namespace velmora
