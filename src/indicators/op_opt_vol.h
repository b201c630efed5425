#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// OPTVOL(template, list file): the volumes of the puts and of the calls in a list, each summed record by record. Every
// option is opened like the template. The sums are brought up to date on the manager's tick, not as the inputs change.
class OpOptVol final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

  bool Start() override;
  void Recalc(OpInput& option, RecordRange changed) override;
  void CheckIdle(uint32_t now) override;

  OptionalText GetTitle() const override { return Title(template_text_); }
  OptionalText GetExpr(ExprForm form) const override;
  OptionalText GetOperandExpr(ExprForm /*form*/) const override { return std::string(template_text_); }
  OptionalText GetNewExpr(std::string_view /*request*/) const override { return std::nullopt; }
  TimeIndex GetIndex(ETime time) const override { return times().GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return times().GetETime(i, which); }

 private:
  struct Options {
    EVector<OpInput*> inputs;
    OutputField volume;
  };

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  RangeResult UpdateRange(RecordRange range) override;

  static void SumVolumes(Pass& pass, Options& options);
  const OpInput& times() const { return *(puts_.inputs.empty() ? calls_ : puts_).inputs.front(); }

  EString template_text_;
  EString file_name_;
  Options puts_, calls_;
  OpInput* axis_ = nullptr;  // The first option that was opened.
  bool range_requested_ = false;
  RecordRange changed_;  // Since the last tick.
};

}  // namespace velmora
