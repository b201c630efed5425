#pragma once

#include <optional>
#include <string_view>

#include "operators/data/op_derived_bars.h"

namespace velmora {

// Two series joined by one of * / + - < > |, as its type says. Records are paired by index, not by time.
class OpMath final : public OpDerivedBars {
 public:
  using OpDerivedBars::OpDerivedBars;

  bool Init() override;
  bool Start() override;
  void Recalc(OpInput& /*input*/, RecordRange changed) override { Compute(FromLastBar(changed)); }

  bool IsRequestPending() const override { return left_->IsRequestPending() || right_->IsRequestPending(); }
  OptionalText GetTitle() const override { return Join(left_->GetTitle(), right_->GetTitle()); }
  OptionalText GetExpr(ExprForm form) const override { return Join(left_->GetExpr(form), right_->GetExpr(form)); }
  bool AllowsCutTexts() const override { return false; }

  // The left operand's, or the right one's where the left has no times.
  TimeIndex GetIndex(ETime time) const override;
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override;

 private:
  RangeResult UpdateRange(RecordRange range) override;
  void Compute(RecordRange range);
  std::optional<OpRequest> OperandRequest(std::string_view text) const;
  OptionalText Join(const OptionalText& left, const OptionalText& right) const;

  std::optional<OpRequest> left_request_;
  std::optional<OpRequest> right_request_;
  OpInput* left_ = nullptr;
  OpInput* right_ = nullptr;
};

}  // namespace velmora
