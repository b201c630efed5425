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
  OptionalText GetTitle() const override { return FitTitle(kUnlimitedRoom); }
  OptionalText GetExpr(ExprForm form) const override { return FitExpr(form, kUnlimitedRoom); }
  // The inner text gets the room less the two parentheses.
  OptionalText FitTitle(size_t room) const override;
  OptionalText FitExpr(ExprForm form, size_t room) const override;

  TimeIndex GetIndex(ETime time) const override { return input_->GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return input_->GetETime(i, which); }

 private:
  RangeResult UpdateRange(RecordRange range) override;

  std::optional<OpRequest> inner_;
  OpInput* input_ = nullptr;
};

}  // namespace velmora
