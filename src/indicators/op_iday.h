#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// IDAY(input): the volume of each record, and 0 where there is none, from well before the records asked for.
class OpIDAY final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

  void Recalc(OpInput& input, RecordRange changed) override;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  RangeResult UpdateRange(RecordRange range) override;

  void Fill(RecordRange range);

  InputField volume_;
  OutputField filled_;
};

}  // namespace velmora
