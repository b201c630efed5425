#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>

#include "operators/data/daily/daily_fields.h"
#include "operators/data/snapshot/esummary.h"
#include "operators/data/snapshot/snapshot_input.h"
#include "operators/framework/input_series.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/operator_symbol.h"
#include "records/es_array_block.h"

namespace velmora {

// The daily bars of one symbol: a record for each session of its market hours. Past days come from the blocks of an
// OpESArray, today from the symbol's snapshot. Only prices are copied; volumes stay packed in the blocks.
//
// Values are stored as traded, and adjusted for corporate actions when they are read.
class OpDaily final : public OpSeriesBase {
 public:
  static constexpr uint32_t kLingerMs = 60'000;

  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override { return Key() <=> Peer(*this, other).Key(); }
  bool Start() override;
  void CheckIdle(uint32_t now) override;
  Linger GetLinger() const override { return {kLingerMs}; }
  void OnReleased() override;
  bool IsRequestPending() const override;

  OptionalText GetFieldTitle(FieldIndex field) const override;
  OptionalText GetTitle() const override { return symbol_.Title(); }
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }
  bool AllowsCutTexts() const override { return false; }

  void Recalc(OpInput& input, RecordRange changed) override;

  TimeIndex GetIndex(ETime time) const override { return axis_.FindIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return axis_.ReadTime(i, which); }
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const override;
  std::optional<double> GetRecDouble(RecordIndex index, FieldIndex field) const override;
  OptionalText GetRecString(RecordIndex index, FieldIndex field) const override;
  PriceType GetPriceType(FieldIndex field) const override;
  FieldIndex GetNFields() const override { return daily_fields::kCount; }
  // In either case.
  FieldIndex GetFieldIx(std::string_view name) const override;

  // All that the history holds of a past day, unadjusted.
  std::optional<ESummary> GetSummary(RecordIndex index) const;

 private:
  struct HistoryRow {
    const ESArrayBlock& block;
    uint32_t row;
  };

  std::tuple<uint32_t, BarInterval, bool> Key() const {
    return {symbol_.index(), request().interval, !symbol_.delayed()};
  }
  bool OpenHistory();
  bool AddColumns();

  RangeResult UpdateRange(RecordRange range) override;
  RangeResult UpdateSpan(TimeSpan span) override;

  RecordRange PlaceHistory(RecordRange records);
  void StoreDay(RecordIndex index, RecordIndex record, HistoryRow source);
  void StoreAction(RecordIndex index, EDate day);
  void SettlePriceType(std::optional<PriceType> fallback);

  void OnSnapshotChanged();
  bool UpdateToday();
  void DropDaysPastTheEnd();

  std::optional<ETime> TimeOf(RecordIndex index) const;
  std::optional<EDate> DayOf(RecordIndex index) const;
  std::optional<RecordIndex> IndexOfDay(EDate day) const;
  std::optional<RecordIndex> StepDownTo(EDate day, RecordIndex& cursor) const;

  // A price, volume or open interest before adjustment.
  std::optional<uint32_t> GetRawDWord(RecordIndex index, FieldIndex field) const;
  std::optional<uint32_t> ReadToday(FieldIndex field) const;
  std::optional<int32_t> ReadPastPrice(RecordIndex index, FieldIndex field) const;
  std::optional<HistoryRow> SourceOf(RecordIndex index) const;
  // A price comes multiplied by `unit`.
  std::optional<double> ReadAdjusted(RecordIndex index, FieldIndex field, double unit) const;
  std::optional<double> ReadAction(RecordIndex index, FieldIndex field) const;

  OperatorSymbol symbol_{*this};
  InputSeries axis_{*this};
  uint32_t corp_acts_id_ = 0;
  std::optional<PriceType> price_type_;  // Chosen once.

  OpInput* history_ = nullptr;
  Field<ESArrayBlock*> history_blocks_;
  Field<uint8_t> history_update_type_;
  bool history_placed_ = false;
  std::optional<RecordIndex> newest_held_;  // The newest day that the history holds, as last placed whole.

  SnapshotInput snapshot_{*this, [this](std::span<const uint8_t> /*ids*/) { OnSnapshotChanged(); }};
  std::optional<RecordIndex> today_;
  // While it is set, today is held back so that it appears together with the history.
  std::optional<uint32_t> start_deadline_;

  // Hidden from readers, and indexed like the records.
  OpFieldSet columns_;
  Field<int32_t> source_record_;
  Field<uint32_t> source_row_;
  Field<double> factor_;
  Field<uint16_t> action_word_;
  Field<double> action_numerator_;
  Field<double> action_denominator_;
  std::array<Field<int32_t>, 4> prices_;  // Open to close, by field.
};

}  // namespace velmora
