/*
 * Declares the indicator that feeds three prices per bar to one vendor export and gets three
 * results back. The base class finds the export at Start and lends the lock that Compute holds.
 */
#pragma once

#include "indicators/vendor/vendor_indicator.h"

namespace velmora {

// DMX(input, length): the vendor's directional movement of price bars.
class OpDMX final : public VendorIndicator<vendor::Dmx> {
 public:
  explicit OpDMX(const OpContext& context) : VendorIndicator(context, "DMXUT") {}

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  InputField high_;
  InputField low_;
  InputField last_;
  OutputField dmx_;
  OutputField plus_;
  OutputField minus_;
};

}  // namespace velmora
