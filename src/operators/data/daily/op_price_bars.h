#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "operators/data/daily/daily_fields.h"
#include "operators/data/price_averages.h"
#include "operators/framework/input_series.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/operator_symbol.h"

namespace velmora {

// Weekly, monthly, quarterly and yearly bars, folded from the symbol's daily bars, whose fields they share. The days
// are adjusted for corporate actions already, so the three fields of those never have a value.
class OpPriceBars final : public OpSeriesBase {
 public:
  static constexpr uint32_t kLingerMs = 60'000;

  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override { return Key() <=> Peer(*this, other).Key(); }
  bool Start() override;
  Linger GetLinger() const override { return {kLingerMs}; }
  bool IsRequestPending() const override;

  OptionalText GetFieldTitle(FieldIndex field) const override { return FieldName(field); }
  OptionalText GetTitle() const override { return symbol_.Name(); }
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }

  void Recalc(OpInput& input, RecordRange changed) override;
  void OnInputTrimmed(OpInput& input, RecordIndex last) override;

  TimeIndex GetIndex(ETime time) const override { return axis_.FindIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return axis_.ReadTime(i, which); }
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const override;
  std::optional<double> GetRecDouble(RecordIndex index, FieldIndex field) const override;
  PriceType GetPriceType(FieldIndex field) const override;
  FieldReader Reader(FieldIndex field) const override;

 private:
  struct Bar;

  std::tuple<uint32_t, BarInterval, bool> Key() const {
    return {symbol_.index(), request().interval, !symbol_.delayed()};
  }
  bool AddField(FieldIndex field);

  RangeResult UpdateRange(RecordRange range) override;
  RangeResult UpdateSpan(TimeSpan span) override;

  ETime TimeOfDay(RecordIndex day) const;
  RecordRange WidenToWholeBars(RecordRange days) const;
  Ohlc PricesOfDay(RecordIndex day) const;
  Bar OpenBar(RecordIndex latest_day) const;
  void Store(const Bar& bar);

  OperatorSymbol symbol_{*this};
  InputSeries axis_{*this};
  OpInput* days_ = nullptr;
  bool first_pass_done_ = false;

  std::array<Field<int32_t>, daily_fields::kCount> prices_;  // By field; only the prices are in use.
  Field<double> volume_;                                     // That of a year may not fit 32 bits.
  Field<uint32_t> open_interest_;
};

}  // namespace velmora
