#pragma once

#include <optional>
#include <string_view>

#include "foundation/memory.h"
#include "operators/data/op_derived_bars.h"

namespace velmora {

// "DT(expression|from|to)": the bars of another series between two dates, and nothing outside them. A date that is
// missing or cannot be read leaves that side open.
class OpDT final : public OpDerivedBars {
 public:
  using OpDerivedBars::OpDerivedBars;

  bool Init() override;
  bool Start() override;
  void Recalc(OpInput& input, RecordRange changed) override;

  bool IsRequestPending() const override { return input_->IsRequestPending(); }
  OptionalText GetTitle() const override;
  OptionalText GetExpr(ExprForm /*form*/) const override { return OptionalText(request().expression()); }

  TimeIndex GetIndex(ETime time) const override { return input_->GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return input_->GetETime(i, which); }

 private:
  struct Bound {
    ETime time;
    EString text;  // As it was written.
  };

  static std::optional<Bound> ParseBound(std::optional<std::string_view> text);

  RangeResult UpdateRange(RecordRange range) override;
  // Where the dates fall among the input's records. Whether the window has moved.
  bool PlaceWindow();
  RecordIndex FirstRecordFrom(ETime time) const;
  RecordIndex LastRecordUpTo(ETime time) const;
  // Empty while the window has no place.
  RecordRange ClipToWindow(RecordRange range) const { return window_ ? range.Overlap(*window_) : RecordRange{}; }
  void CopyAnew();

  std::optional<OpRequest> inner_;
  OpInput* input_ = nullptr;
  std::optional<Bound> from_;
  std::optional<Bound> to_;
  // Bars lie on an axis of times, but ticks are numbered from the newest that is held: a date finds no tick before
  // there are any, and its index moves as ticks load. So the window is placed again whenever the input's records
  // change.
  std::optional<RecordRange> window_;
  RecordRange placed_on_;  // The input's records when the window was placed.
  bool computed_ = false;  // What the input held before has been taken over.
};

}  // namespace velmora
