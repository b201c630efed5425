#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "foundation/memory.h"
#include "operators/framework/op_input.h"
#include "operators/framework/op_series_base.h"

namespace velmora {

// Base of the operators that make bars of real numbers out of other series: groups, date windows and arithmetic.
class OpDerivedBars : public OpSeriesBase {
 public:
  // The field numbers.
  enum Part : size_t { kOpen, kHigh, kLow, kClose, kAvgHL, kAvgHLC, kAvgOHLC, kAvgOC, kVolume, kPartCount };
  using Bar = std::array<std::optional<double>, kPartCount>;

  static constexpr uint32_t kLingerMs = 30'000;

  using OpSeriesBase::OpSeriesBase;

  Linger GetLinger() const final { return {kLingerMs}; }
  void OnInputRequestDone(OpInput& input) final;

  OptionalText GetFieldTitle(FieldIndex field) const final { return FieldName(field); }
  std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const final;
  PriceType GetPriceType(FieldIndex field) const final;
  FieldReader Reader(FieldIndex field) const final;

 protected:
  // Widens a change back to the last bar held: a shared input may have had the bars between before we listened.
  RecordRange FromLastBar(RecordRange changed) const {
    if (!changed.empty() && !loaded().empty()) changed.first = std::min(changed.first, loaded().last + 1);
    return changed;
  }

  using PartFields = std::array<FieldIndex, kPartCount>;

  // Reads an input's records as bars, for one pass.
  class BarReader {
   public:
    BarReader(const OpInput& input, const PartFields& fields);

    Bar At(RecordIndex index) const;
    PriceType price_type() const { return price_type_; }

   private:
    std::array<FieldReader, kPartCount> parts_;
    PriceType price_type_;
  };

  // A series without a "Close" serves its first field as that.
  BarReader BarsOf(const OpInput& input);

  [[nodiscard]] bool AddFields();

  PriceType price_type() const { return price_type_; }
  void set_price_type(PriceType type) { price_type_ = type; }

  // Stores `make(index)` for each record and tells the sets. A part without a value keeps what it had. Whether any
  // value was stored.
  template <typename MakeBar>
  bool StoreBars(RecordRange range, MakeBar make) {
    bool stored = false;
    for (const RecordIndex index : range) stored |= Store(index, make(index));
    if (stored) NotifyRangeAdded(range);
    return stored;
  }
  void CopyBars(const OpInput& input, RecordRange range);

  // Asks the inputs for `range` and computes it. The sets hear that it is complete only once no input has more to come.
  void RequestAndCompute(std::initializer_list<OpInput*> inputs, RecordRange range);

 private:
  bool Store(RecordIndex index, const Bar& bar);
  void ReportCompletion();

  std::array<Field<double>, kPartCount> parts_;
  EMap<const OpInput*, PartFields> input_fields_;  // Finding them by name would be most of the cost of a tick.
  PriceType price_type_ = kPriceTypeInteger;
  bool requesting_ = false;
  bool input_completed_ = false;
};

// A value as GetRecDWord gives it: in units of the price type, halves away from zero. Nothing when it does not fit.
std::optional<uint32_t> ToPriceUnits(double value, PriceType type);

}  // namespace velmora
