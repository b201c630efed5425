#pragma once

#include <cstdint>
#include <optional>

#include "operators/data/traces/trade_bars.h"
#include "operators/framework/input_series.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/operator_symbol.h"
#include "records/record_block.h"

namespace velmora {

// Bars of 1 to 1439 minutes, built from the trades of an OpTraces on the time axis of an OpSessionInfo.
//
// The trades that are in the bars are always one unbroken stretch of the input. It grows forward as trades arrive, and
// backward as far as bars have been asked for; when the input rewrites any of it, all bars are built anew. That way
// every trade enters its bar exactly once.
class OpIntraday final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override;
  bool Start() override;
  Linger GetLinger() const override;
  bool IsRequestPending() const override;

  void Recalc(OpInput& input, RecordRange changed) override;

  TimeIndex GetIndex(ETime time) const override { return axis_.FindIndex(time); }
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override {
    return axis_.ReadTime(index, which);
  }
  std::optional<double> GetRecDouble(RecordIndex index, FieldIndex field) const override;
  FieldReader Reader(FieldIndex field) const override;
  // As GetRecString, but a corporate action reads "2 for 1".
  OptionalText GetCorpActText(RecordIndex index, FieldIndex field) const;

  uint8_t GetMinutesDelayed() const override { return symbol_.MinutesDelayed(); }
  OptionalText GetFieldTitle(FieldIndex field) const override { return FieldName(field); }
  OptionalText GetTitle() const override { return symbol_.Title(); }
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }

 private:
  // The place just before a row of an input record.
  struct Position {
    RecordIndex record;
    int32_t row;
  };

  struct Stretch {
    Position begin;
    Position end;
  };

  struct Bar {
    RecordIndex index = 0;
    ETime open;
    ETime close;
    std::optional<double> adjustment;

    bool Holds(ETime time) const { return open <= time && time < close; }
  };

  RangeResult UpdateRange(RecordRange range) override;

  void Build();
  void ForgetBars();
  void DropEmptyNewestBars();
  void BuildForward();
  void BuildBackward();
  bool IsStray(Position place) const;
  TimeIndex FindBar(const TickEntry& trade, RecordIndex lowest);
  void AddTrade(const TickEntry& trade, TradeOrder order);
  void MarkCorpActions(RecordRange bars);

  int32_t RowsOf(RecordIndex record) const;
  TickEntry TradeAt(Position position) const { return block_[position.record]->GetEntry(position.row); }

  OperatorSymbol symbol_{*this};
  InputSeries axis_{*this};
  // Set for historic and filtered bars, which only the same parameters may share.
  std::optional<uint32_t> own_parameters_;
  uint32_t corp_acts_id_ = 0;

  OpInput* trades_ = nullptr;
  Field<RecordBlock*> block_;
  Field<uint8_t> update_type_;
  Field<ETime> time_z_;

  TradeBars bars_;
  std::optional<Stretch> built_;
  std::optional<RecordIndex> build_floor_;       // No bar below it is built from history.
  std::optional<RecordIndex> stopped_at_floor_;  // Spares each live trade a look at the trade below it.
  std::optional<ETime> earliest_time_;           // The earliest that has been asked for.
  Bar bar_;                                      // The one found last.
  RecordRange touched_;                          // Changed, but not yet announced.
  bool price_type_changed_ = false;
  bool forgotten_ = false;  // The bars are being built anew.
};

}  // namespace velmora
