#pragma once

#include <cstdint>
#include <optional>

#include "operators/framework/fields/field.h"
#include "operators/framework/op_series_base.h"

namespace velmora {

// One field of a series as real numbers, exactly as GetRecDouble gives them, but straight from the column where the
// operator allows it. Get a new one for each pass: the scale may change in between.
class FieldReader {
 public:
  // No record has a value.
  FieldReader() = default;
  // Asks the operator for each value.
  FieldReader(const OpSeriesBase& series, FieldIndex field) : series_(&series), field_(field) {}
  explicit FieldReader(Field<double> values) : doubles_(values) {}
  FieldReader(Field<int32_t> values, double scale) : integers_(values), scale_(scale) {}

  // The optional is built in one place only: merging several would pass each value through memory, at twice the cost.
  [[gnu::always_inline]] std::optional<double> At(RecordIndex index) const {
    double value;
    if (doubles_) {
      if (!doubles_.Has(index)) return std::nullopt;
      value = doubles_[index];
    } else if (integers_) {
      if (!integers_.Has(index)) return std::nullopt;
      value = integers_[index] * scale_;
    } else {
      const std::optional<double> answer = series_ ? series_->GetRecDouble(index, field_) : std::nullopt;
      if (!answer) return std::nullopt;
      value = *answer;
    }
    return value;
  }

 private:
  Field<double> doubles_;
  Field<int32_t> integers_;
  double scale_ = 1.0;
  const OpSeriesBase* series_ = nullptr;
  FieldIndex field_ = kNoField;
};

}  // namespace velmora
