#pragma once

#include <cstdint>
#include <optional>

#include "operators/framework/op_series_base.h"

namespace velmora {

// A number as a series, such as the 2 in "ABC * 2": every field of every record holds it, so nothing is stored. It has
// no times.
class OpConst final : public OpSeriesBase {
 public:
  static constexpr uint32_t kLingerMs = 30'000;

  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  bool Start() override;
  Linger GetLinger() const override { return {kLingerMs}; }

  OptionalText GetFieldTitle(FieldIndex field) const override { return FieldName(field); }
  OptionalText GetTitle() const override { return OptionalText(request().text()); }
  OptionalText GetExpr(ExprForm /*form*/) const override { return GetTitle(); }

  TimeIndex GetIndex(ETime /*time*/) const override { return {}; }
  std::optional<ETime> GetETime(RecordIndex /*index*/, WhichTime /*which*/) const override { return std::nullopt; }
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const override;
  std::optional<double> GetRecDouble(RecordIndex /*index*/, FieldIndex /*field*/) const override { return number_; }
  PriceType GetPriceType(FieldIndex field) const override;

 private:
  RangeResult UpdateRange(RecordRange range) override;

  double number_ = 0.0;
};

}  // namespace velmora
