#pragma once

#include "indicators/vendor/vendor_indicator.h"

namespace velmora {

// JMA(input, field, length, phase): the vendor's moving average. Its series stays open in the library from pass to
// pass, so a live bar costs one call.
class OpJMA final : public VendorIndicator<vendor::Jma> {
 public:
  explicit OpJMA(const OpContext& context) : VendorIndicator(context, "JMAUT") {}
  ~OpJMA() override { EndSeries(); }

  void OnSetRemoved(size_t remaining) override;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  RecordRange Affected(RecordRange changed) const override;
  bool CanContinueAt(RecordIndex first) const;
  void EndSeries();

  int32_t length_ = 0;
  int32_t phase_ = 0;  // Only shown: no call takes it.
  InputField value_;
  OutputField average_;
  void* state_ = nullptr;
  RecordIndex last_passed_ = 0;  // The newest bar of the open series.
};

// JMA(input, field, length, phase[, offset]): the same average, moved. No request reaches it: it has no keyword.
class OpJMAOffset final : public VendorIndicator<vendor::Jma> {
 public:
  explicit OpJMAOffset(const OpContext& context) : VendorIndicator(context, "JMAUT") {}

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  int32_t length_ = 0;
  int32_t offset_ = 0;
  InputField value_;
  OutputField average_;
};

}  // namespace velmora
