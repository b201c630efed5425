#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "operators/framework/field_reader.h"
#include "operators/framework/op_series_base.h"

namespace velmora {

using Value = std::optional<double>;
inline constexpr std::nullopt_t kAbsent = std::nullopt;

struct Bar {
  Value open;
  Value high;
  Value low;
  Value close;
  Value volume;
};

// A data operator whose bars the test publishes; one is shared by all requests for a symbol. It has the fields "Open",
// "High", "Low", "Close", "Volume" and "AvgHLC". Bar 0 opens at the anchor time, and bars follow without a break.
class ScriptedBars final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  std::weak_ordering Compare(const OpBase& other) const override;
  bool Start() override;
  OptionalText GetExpr(ExprForm form) const override;
  TimeIndex GetIndex(ETime time) const override;
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override;
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const override;
  PriceType GetPriceType(FieldIndex field) const override;
  FieldReader Reader(FieldIndex field) const override;

  // Replaces the bars from `first` on, and announces them as one change.
  void Publish(RecordIndex first, const std::vector<Bar>& bars);

  PriceType price_type = kPriceType2Decimals;
  bool time_ends_with_bars = false;  // As in a series of trades.
  std::vector<RecordRange> asked;

 private:
  static constexpr std::array<std::string_view, 6> kFieldNames = {"Open", "High", "Low", "Close", "Volume", "AvgHLC"};

  RangeResult UpdateRange(RecordRange range) override;
  int32_t BarLength() const;

  std::array<Field<double>, kFieldNames.size()> columns_;
};

}  // namespace velmora
