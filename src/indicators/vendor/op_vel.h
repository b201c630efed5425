#pragma once

#include "indicators/vendor/vendor_indicator.h"

namespace velmora {

// VEL(input, field, length[, mode]): the vendor's velocity of a field.
class OpVEL final : public VendorIndicator<vendor::Vel> {
 public:
  explicit OpVEL(const OpContext& context) : VendorIndicator(context, "VELUT") {}

 private:
  enum class Mode { kRateOfChange = 1, kRatio = 2 };

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  Mode mode_{};  // Any number. It chooses the titles and nothing else.
  InputField value_;
  OutputField velocity_;
};

}  // namespace velmora
