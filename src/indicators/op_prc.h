#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// PRC(input, length, offset): the highest high and the lowest low of the last bars, and their middle.
class OpPRC final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t UnusedBars() const;

  int32_t length_ = 0;
  int32_t offset_ = 0;
  InputField high_, low_;
  OutputField middle_, upper_, lower_;
};

}  // namespace velmora
