/*
 * Reads other series as bars of nine optional numbers, stores computed bars by part and tells the
 * sets about them. BarsOf finds an input's fields, StoreBars writes and announces, and
 * RequestAndCompute holds back the completion report until the inputs have been asked and the
 * range computed. Part numbers double as field numbers, so the enum, the names and the
 * registration must keep one order.
 */
#include "operators/data/op_derived_bars.h"

#include <string_view>
#include <utility>

#include "foundation/numbers.h"

namespace velmora {
namespace {

constexpr std::array<std::string_view, OpDerivedBars::kPartCount> kPartNames = {
    "Open", "High", "Low", "Close", "AvgHL", "AvgHLC", "AvgOHLC", "AvgOC", "Volume"};

}  // namespace

std::optional<uint32_t> ToPriceUnits(double value, PriceType type) {
  const double units = value / PriceTypeScale(type);
  // Negative values pass through as the same 32 bits; 3,000,000,000 units exceed int32_t and
  // succeed only for a volume.
  if (const auto whole = RoundTo<int32_t>(units)) return static_cast<uint32_t>(*whole);
  // A volume may use the top bit.
  return type == kPriceTypeThousands ? RoundTo<uint32_t>(units) : std::nullopt;
}

OpDerivedBars::BarReader OpDerivedBars::BarsOf(const OpInput& input) {
  // A repeated input reuses its entry, so the names are looked up once per input.
  const auto [entry, is_new] = input_fields_.try_emplace(&input);
  PartFields& fields = entry->second;
  if (is_new) {
    for (size_t part = 0; part < kPartCount; ++part) fields[part] = input.GetFieldIx(kPartNames[part]);
    if (fields[kClose] == kNoField) fields[kClose] = 0;
  }
  return {input, fields};
}

OpDerivedBars::BarReader::BarReader(const OpInput& input, const PartFields& fields)
    : price_type_(input.GetPriceType(fields[kClose])) {
  for (size_t part = 0; part < kPartCount; ++part) parts_[part] = input.Reader(fields[part]);
}

OpDerivedBars::Bar OpDerivedBars::BarReader::At(RecordIndex index) const {
  Bar bar;
  for (size_t part = 0; part < kPartCount; ++part) bar[part] = parts_[part].At(index);
  return bar;
}

bool OpDerivedBars::AddFields() {
  for (size_t part = 0; part < kPartCount; ++part) {
    if (!fields().Add(parts_[part], kPartNames[part], kPriceField)) return false;
  }
  return true;
}

bool OpDerivedBars::Store(RecordIndex index, const Bar& bar) {
  bool stored = false;
  for (size_t part = 0; part < kPartCount; ++part) {
    // The |= does not short-circuit, so the parts after the first success are stored too.
    if (bar[part]) stored |= parts_[part].Store(index, *bar[part]);
  }
  return stored;
}

void OpDerivedBars::CopyBars(const OpInput& input, RecordRange range) {
  const BarReader bars = BarsOf(input);
  // Set before StoreBars, whose notice can lead a set to read prices in this type.
  price_type_ = bars.price_type();
  StoreBars(range, [&](RecordIndex index) { return bars.At(index); });
}

void OpDerivedBars::RequestAndCompute(std::initializer_list<OpInput*> inputs, RecordRange range) {
  // An input may complete inside RequestRange; the flag makes OnInputRequestDone only note it, so
  // the sets do not hear of completion before Recalc has run.
  requesting_ = true;
  try {
    for (OpInput* input : inputs) input->RequestRange(range);
    Recalc(**inputs.begin(), range);
  } catch (...) {
    // Left set, the flag would hold back later completions.
    requesting_ = false;
    throw;
  }
  requesting_ = false;
  ReportCompletion();
}

void OpDerivedBars::OnInputRequestDone(OpInput& /*input*/) {
  input_completed_ = true;
  if (!requesting_) ReportCompletion();
}

// An input that is still pending will report its own completion.
void OpDerivedBars::ReportCompletion() {
  // Clearing the mark here makes two completions during one request end in a single notice.
  if (std::exchange(input_completed_, false) && !IsRequestPending()) NotifyRequestDone();
}

std::optional<uint32_t> OpDerivedBars::GetRecDWord(RecordIndex index, FieldIndex field) const {
  const std::optional<double> value = GetRecDouble(index, field);
  return value ? ToPriceUnits(*value, GetPriceType(field)) : std::nullopt;
}

PriceType OpDerivedBars::GetPriceType(FieldIndex field) const {
  return field == FieldIndex{kVolume} ? kPriceTypeThousands : price_type_;
}

FieldReader OpDerivedBars::Reader(FieldIndex field) const {
  return fields().At(field) ? FieldReader(parts_[static_cast<size_t>(field)]) : FieldReader();
}

}  // namespace velmora
