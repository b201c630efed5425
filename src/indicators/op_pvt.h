#pragma once

#include "indicators/frame/op_indicator.h"
#include "indicators/pivot_levels.h"

namespace velmora {

// PVT(input, D or W, formula, window start, window end, six user levels): gives every bar the prices, the pivot and the
// levels of its day or week. The first period only feeds the second.
class OpPVT final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

  bool Start() override;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  RecordRange Affected(RecordRange changed) const override;
  RangeResult UpdateRange(RecordRange range) override;

  std::optional<uint32_t> PeriodOf(RecordIndex i) const;
  bool IsInWindow(RecordIndex i) const;
  std::optional<RecordIndex> GoBack(RecordIndex i, int periods) const;
  std::vector<PivotPeriod> GatherPeriods(RecordRange bars) const;

  bool weekly_ = false;
  int32_t formula_ = 0;
  std::optional<int32_t> window_start_, window_end_;  // As HHMM; both belong to the window.
  UserLevels user_levels_;
  InputField open_, high_, low_, close_;
  std::array<OutputField, kPivotFields.size()> outputs_;
};

}  // namespace velmora
