#pragma once

#include <cstdint>
#include <optional>

#include "indicators/frame/pass.h"

namespace velmora {

// The sum of the last `length` values of a series, however many bars they span, at a constant cost for each.
template <ValueSeries Series>
class MovingSum {
 public:
  // Starts with the values before the pass's range. The series must outlive it. Inlined throughout, it lives in
  // registers, which halves the cost of a pass.
  [[gnu::always_inline]] MovingSum(const Pass& pass, const Series& series, int32_t length)
      : series_(series), length_(length), oldest_(pass.range().first) {
    for (RecordIndex i = oldest_ - 1; count_ < length_ - 1 && i >= pass.bars().first; --i) {
      if (const std::optional<double> value = series_.At(i)) {
        Accumulate(*value);
        ++count_;
        oldest_ = i;
      }
    }
  }

  // Takes in the series' value at bar `i`. Call it for every bar of the range that has one, in order.
  [[gnu::always_inline]] void Add(RecordIndex i, double value) {
    if (full()) {
      DropOldest(i);
    } else {
      ++count_;
    }
    Accumulate(value);
  }

  bool full() const { return count_ == length_; }
  double sum() const { return sum_ + lost_; }
  // Over the full length, also while values are missing.
  double mean() const { return sum() / length_; }

 private:
  [[gnu::always_inline]] void DropOldest(RecordIndex newest) {
    while (oldest_ < newest) {
      if (const std::optional<double> value = series_.At(oldest_++)) return Accumulate(-*value);
    }
  }

  // Keeps what each addition rounds away, so that the sum does not depend on the values that have left it.
  void Accumulate(double value) {
    const double sum = sum_ + value;
    const double taken = sum - sum_;
    lost_ += (sum_ - (sum - taken)) + (value - taken);
    sum_ = sum;
  }

  const Series& series_;
  const int32_t length_;
  RecordIndex oldest_;  // No value in the sum lies before it.
  int32_t count_ = 0;
  double sum_ = 0;
  double lost_ = 0;
};

}  // namespace velmora
