#pragma once

#include <optional>

#include "operators/data/op_derived_bars.h"

namespace velmora {

// An expression in parentheses, such as the "(ABC - XYZ)" in "(ABC - XYZ) * 2". It passes that series' bars through.
class OpGroup final : public OpDerivedBars {
 public:
  using OpDerivedBars::OpDerivedBars;

  bool Init() override;
  bool Start() override;
  void Recalc(OpInput& input, RecordRange changed) override { CopyBars(input, FromLastBar(changed)); }

  bool IsRequestPending() const override { return input_->IsRequestPending(); }
  OptionalText GetTitle() const override;
  OptionalText GetExpr(ExprForm form) const override;
  bool AllowsCutTexts() const override { return false; }

  TimeIndex GetIndex(ETime time) const override { return input_->GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return input_->GetETime(i, which); }

 private:
  RangeResult UpdateRange(RecordRange range) override;

  std::optional<OpRequest> inner_;
  OpInput* input_ = nullptr;
};

}  // namespace velmora
