#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "operators/data/tick_fields.h"
#include "operators/data/tick_numbering.h"
#include "operators/framework/op_input.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/operator_symbol.h"

namespace velmora {

// The tick series "ABC,T": each bid, ask, sale and other update is one record. The ticks stay in the blocks of the
// symbol's OpTraces; this only numbers them. Record 0 is the newest tick held when they are first numbered, or the one
// at the end time of a historical request.
class OpBAS final : public OpSeriesBase {
 public:
  static constexpr uint32_t kLingerMs = 10'000;

  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  bool Start() override;
  void Recalc(OpInput& input, RecordRange changed) override;
  void OnInputRequestDone(OpInput& input) override;
  void CheckIdle(uint32_t now) override;
  Linger GetLinger() const override { return {kLingerMs, /*ends_on_disconnect=*/true}; }
  void OnSetRemoved(size_t remaining) override;

  uint8_t GetMinutesDelayed() const override { return symbol_.MinutesDelayed(); }
  bool IsRequestPending() const override { return input_->IsRequestPending(); }
  OptionalText GetTitle() const override { return input_->GetTitle(); }
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }
  OptionalText GetIntervalString(bool /*long_form*/) const override { return "0"; }

  TimeIndex GetIndex(ETime time) const override;
  // Records that are not loaded count as 30 seconds apart.
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override;

  FieldIndex GetNFields() const override { return kTickFieldCount; }
  FieldIndex GetFieldIx(std::string_view name) const override { return FindTickField(name); }
  OptionalText GetFieldTitle(FieldIndex field) const override { return OptionalText(TickFieldTitle(field)); }
  // Of a price: that of the tick read last.
  PriceType GetPriceType(FieldIndex field) const override;
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const override;
  std::optional<double> GetRecDouble(RecordIndex index, FieldIndex field) const override;
  OptionalText GetRecString(RecordIndex index, FieldIndex field) const override;
  // The field "ETrade".
  std::optional<TickEntry> GetTick(RecordIndex index) const;

 private:
  // The input of a historical request may hold, or be fetching, the ticks of other dates. Record 0 is not among those.
  enum class OwnSpan { kNotAsked, kComesFirst, kAfterOthers };

  RangeResult UpdateRange(RecordRange range) override;
  void RequestOwnSpan(RecordRange range);

  // Each numbers the input's blocks and announces the ticks concerned.
  void Build();
  void Renumber();
  void Extend(RecordRange changed, bool appended_live);

  RecordIndex TickAtEndTime() const;
  void NoteGap();
  RecordRange input_blocks() const { return input_->series().loaded(); }
  RecordRange LoadedTicks() const { return loaded().Overlap(numbering_.ticks()); }
  ETime TimeOf(RecordIndex index) const;
  ETime TimeOfTick(RecordIndex index) const;

  OperatorSymbol symbol_{*this};
  OpInput* input_ = nullptr;
  Field<const RecordBlock*> block_;
  Field<uint8_t> update_type_;
  Field<ETime> first_time_;
  Field<ETime> last_time_;

  TickNumbering numbering_;
  bool historical_ = false;
  OwnSpan own_span_ = OwnSpan::kNotAsked;
  bool built_ = false;
  RecordIndex oldest_wanted_ = 0;
  bool gap_noted_ = false;
  std::optional<ETime> gap_time_;  // Older history, up to this time, is to be asked for on the next idle check.
  mutable PriceType last_price_type_ = kPriceTypeInteger;
};

}  // namespace velmora
