#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/memory.h"
#include "foundation/text.h"
#include "indicators/frame/arguments.h"
#include "indicators/frame/definition.h"
#include "indicators/frame/pass.h"
#include "operators/framework/op_series_base.h"

namespace velmora {

// Base of every indicator: a series computed from the bars of another. A class supplies Define, Title and Compute; see
// OpEMA for a recurrence and SimpleAverage for a window.
//
// An indicator that was fed live shows what one pass over the same bars shows. To that end the base runs a pass over
// every bar whose outputs a change can have touched, and a formula keeps no state between passes: it starts from the
// inputs and outputs before its range. Indicators are never shared.
class OpIndicator : public OpSeriesBase {
 public:
  static constexpr uint32_t kLingerMs = 10'000;

  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  bool Start() override { return OpenInputs() && AddOutputs(); }
  Linger GetLinger() const final { return {kLingerMs}; }
  void Recalc(OpInput& input, RecordRange changed) override;
  void OnInputTrimmed(OpInput& trimmed, RecordIndex last) override;

  OptionalText GetFieldTitle(FieldIndex field) const final;
  OptionalText GetTitle() const override;
  OptionalText GetExpr(ExprForm form) const override;
  OptionalText GetNewExpr(std::string_view request) const override;
  // The first argument of GetExpr.
  virtual OptionalText GetOperandExpr(ExprForm form) const { return input().GetExpr(form); }

  TimeIndex GetIndex(ETime time) const override { return input().GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return input().GetETime(i, which); }
  // Nothing for a value that no i32 holds.
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const final;
  PriceType GetPriceType(FieldIndex /*field*/) const final { return price_type_; }
  FieldIndex GetFieldIx(std::string_view name) const final;
  FieldReader Reader(FieldIndex field) const final;

 protected:
  // Reads the parameters, once. The answer is dropped when `arguments` has refused the call.
  virtual Definition Define(Arguments& arguments) = 0;
  // The long description, around the input's expression.
  virtual std::string Title(std::string_view input) const = 0;
  virtual void Compute(Pass& pass) = 0;
  // The bars to compute when those in `changed` did. By default they and the definition's reach, within the input.
  virtual RecordRange Affected(RecordRange changed) const;

  // Computes what is due, and asks the inputs for `range` and the look-back.
  RangeResult UpdateRange(RecordRange range) override;

  // The steps of the above, for the few classes that arrange them differently.
  [[nodiscard]] bool OpenInputs();
  [[nodiscard]] bool AddOutputs();
  // Computes what a change of these bars affects, and any bar that no pass has seen yet.
  void Recompute(RecordRange changed);
  // Computes exactly this range, and tells the sets.
  void RunPass(RecordRange range);
  void RequestInputs(RecordRange range);

  // Known from Init on.
  const OpRequest& input_request() const { return input_requests_.front(); }
  // Known from OpenInputs on.
  OpInput& input() const { return *inputs_.front(); }
  void set_price_type(PriceType type) { price_type_ = type; }

  // "MA(10)", or "MA(10,2)" with an offset.
  static std::string TitleWithOffset(std::string_view name, int32_t length, int32_t offset);

 private:
  [[nodiscard]] bool AddInputRequest(std::string_view text);
  [[nodiscard]] bool Bind(const InputBinding& binding);
  void RefreshInputFields();
  bool HasAllInputs(RecordIndex i) const;
  RecordRange RecordsOf(RecordRange bars) const;
  RecordRange ClearOutputs(RecordRange records);
  std::string Call(std::string_view operand) const;

  Definition definition_;
  EVector<OpRequest> input_requests_;
  EVector<OpInput*> inputs_;
  PriceType price_type_ = kPriceType3Decimals;
  RecordRange seen_;  // The input's bars at the last pass.
};

}  // namespace velmora
