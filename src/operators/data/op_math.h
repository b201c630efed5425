#pragma once

#include <optional>
#include <string>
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
  void OnInputTrimmed(OpInput& operand, RecordIndex last) override;

  bool IsRequestPending() const override { return left_->IsRequestPending() || right_->IsRequestPending(); }
  OptionalText GetTitle() const override { return FitTitle(kUnlimitedRoom); }
  OptionalText GetExpr(ExprForm form) const override { return FitExpr(form, kUnlimitedRoom); }
  OptionalText FitTitle(size_t room) const override {
    return Join(room, [](const OpInput& operand, size_t left) { return operand.FitTitle(left); });
  }
  OptionalText FitExpr(ExprForm form, size_t room) const override {
    return Join(room, [form](const OpInput& operand, size_t left) { return operand.FitExpr(form, left); });
  }

  // The left operand's, or the right one's where the left has no times.
  TimeIndex GetIndex(ETime time) const override;
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override;

 private:
  RangeResult UpdateRange(RecordRange range) override;
  // The newest bar that an operand with records of its own holds; a number holds every one.
  std::optional<RecordIndex> NewestHeldBar() const;
  // Whether any value was stored.
  bool Compute(RecordRange range);
  std::optional<OpRequest> OperandRequest(std::string_view text) const;
  // The left operand's text, the operator and the right operand's text in the room that is left. The left one must
  // leave room for the operator and the terminator.
  template <class Fit>
  OptionalText Join(size_t room, Fit fit) const {
    OptionalText text = fit(*left_, room);
    const std::string sign = Sign();
    if (!text || room - text->size() < sign.size() + 1) return std::nullopt;
    *text += sign;
    const OptionalText right = fit(*right_, room - text->size());
    return right ? *text + *right : right;
  }
  std::string Sign() const;

  std::optional<OpRequest> left_request_;
  std::optional<OpRequest> right_request_;
  OpInput* left_ = nullptr;
  OpInput* right_ = nullptr;
};

}  // namespace velmora
