#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// CCI(input, field, length): how far a value lies from the mean of its window, in mean deviations.
class OpCCI final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  double IndexAt(const Pass& pass, RecordIndex i, double value, double mean) const;

  int32_t length_ = 0;
  InputField close_;  // Gives only the price type.
  InputField value_;
  OutputField index_, mean_;
};

}  // namespace velmora
