#pragma once

#include <cstdint>
#include <optional>

#include "operators/framework/field_reader.h"
#include "operators/framework/fields/field.h"
#include "operators/framework/op_input.h"
#include "operators/framework/record_range.h"

// What a formula reads and writes. It counts in the input's records throughout: the output that belongs to bar i is
// stored and read back at i, wherever the indicator's offset puts it.

namespace velmora {

// Anything that has a value, or none, at each bar: an InputField, an OutputField or a Computed.
template <typename T>
concept ValueSeries = requires(const T& series, RecordIndex i) {
  series.At(i).has_value();
};

// A field of an input series. Read it during a pass only.
class InputField {
 public:
  [[gnu::always_inline]] std::optional<double> At(RecordIndex i) const { return reader_.At(i); }
  // In the units of the field's price type.
  std::optional<int32_t> IntegerAt(RecordIndex i) const {
    const std::optional<uint32_t> value = source_->GetRecDWord(i, index_);
    return value ? std::optional(static_cast<int32_t>(*value)) : std::nullopt;
  }
  // Known from Start on.
  PriceType price_type() const { return source_->GetPriceType(index_); }

 private:
  friend class OpIndicator;

  const OpInput* source_ = nullptr;
  FieldIndex index_ = kNoField;
  FieldReader reader_;
};

// A field of the indicator. It is written through a Pass.
class OutputField {
 public:
  [[gnu::always_inline]] std::optional<double> At(RecordIndex i) const { return values_.At(i + offset_); }

 private:
  friend class OpIndicator;
  friend class Pass;

  Field<double> values_;
  int32_t offset_ = 0;
};

// A series made of others: Computed{[&](RecordIndex i) -> std::optional<double> { ... }}.
template <typename Function>
struct Computed {
  auto At(RecordIndex i) const { return function(i); }

  Function function;
};

template <typename Function>
Computed(Function) -> Computed<Function>;

// Two series multiplied, bar by bar. Both must outlive the result.
template <ValueSeries A, ValueSeries B>
auto Product(const A& a, const B& b) {
  return Computed{[&](RecordIndex i) {
    const std::optional<double> x = a.At(i), y = b.At(i);
    return x && y ? std::optional(*x * *y) : std::nullopt;
  }};
}

// One run of a formula. The outputs before its range are up to date, so a recurrence continues from them.
class Pass {
 public:
  Pass(RecordRange range, RecordRange bars) : range_(range), bars_(bars) {}

  // The bars to compute; never empty.
  RecordRange range() const { return range_; }
  // All that the input holds.
  RecordRange bars() const { return bars_; }
  // The bars whose outputs the sets will hear of.
  RecordRange announced() const { return announced_; }

  // The nearest bar before `i` at which every one of the series has a value.
  template <ValueSeries... Series>
  std::optional<RecordIndex> Previous(RecordIndex i, const Series&... series) const {
    while (--i >= bars_.first) {
      if ((series.At(i) && ...)) return i;
    }
    return std::nullopt;
  }

  // The last value of a series before bar `i`.
  template <ValueSeries Series>
  std::optional<double> ValueBefore(RecordIndex i, const Series& series) const {
    const std::optional<RecordIndex> previous = Previous(i, series);
    return previous ? series.At(*previous) : std::nullopt;
  }

  // Where to start so that a window of `length` values is full at the range's first bar, as far as there are bars.
  template <ValueSeries... Series>
  RecordIndex WindowStart(int32_t length, const Series&... series) const {
    RecordIndex start = range_.first;
    for (; length > 1 && start > bars_.first; --length) start = Previous(start, series...).value_or(bars_.first);
    return start;
  }

  // Calls visit(value) for the last `length` values up to bar `i`, the newest first.
  template <ValueSeries Series, typename Visit>
  void ForEachInWindow(const Series& series, RecordIndex i, int32_t length, Visit visit) const {
    for (; length > 0 && i >= bars_.first; --i) {
      if (const auto value = series.At(i)) {
        visit(*value);
        --length;
      }
    }
  }

  void Store(OutputField& output, RecordIndex i, double value) {
    StoreQuietly(output, i, value);
    Announce(i);
  }

  // For a value that alone is no reason to tell the sets.
  void StoreQuietly(OutputField& output, RecordIndex i, double value) {
    output.values_.Store(i + output.offset_, value);
  }

  // For Rewrite::kRevise: stores or withdraws a value, and announces it only if that changes anything.
  void Revise(OutputField& output, RecordIndex i, std::optional<double> value) {
    if (output.At(i) == value) return;
    if (value) return Store(output, i, *value);
    output.values_.Clear(i + output.offset_);
    Announce(i);
  }

  void Announce(RecordIndex i) {
    if (i < announced_.first) announced_.first = i;
    if (i > announced_.last) announced_.last = i;
  }

 private:
  RecordRange range_;
  RecordRange bars_;
  RecordRange announced_{INT32_MAX, INT32_MIN};
};

}  // namespace velmora
