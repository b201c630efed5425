#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// AMA(input, field, length, fast, slow): an average that follows a field the faster, the straighter it has moved.
class OpAMA final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  std::optional<double> AverageAt(const Pass& pass, RecordIndex i) const;

  int32_t length_ = 0;
  int32_t fast_ = 0;
  int32_t slow_ = 0;
  InputField value_;
  OutputField average_;
};

}  // namespace velmora
