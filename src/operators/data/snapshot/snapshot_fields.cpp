/*
 * Computes the value of a field from a summary and the tracked movements. Get sends an id to
 * Signed if it has a slot and to Derived if not, and Derived combines stored fields through the
 * small helpers below. They work on 64-bit optionals, so differences and products of 32-bit values
 * do not overflow, and Get narrows the result at the end. The slots are read through Stored, which
 * notes their chunk in consulted_, so a caller can learn afterwards which chunks a value depended
 * on, even if it came out missing.
 */
#include "operators/data/snapshot/snapshot_fields.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/numbers.h"
#include "operators/data/snapshot/snapshot_field_table.h"
#include "velmora/snapshot_set.h"

namespace velmora {
namespace {

using namespace snapshot_field;
using Wide = std::optional<int64_t>;

constexpr int64_t kWholeInPercentUnits = 10'000;  // Percentages count in hundredths.
constexpr uint32_t kValuesPerThousand = 10;       // Traded values are stored in hundreds and read in thousands.
constexpr double kMillion = 1e6;

// Nothing for an infinity, so also after a division by zero.
Wide Truncated(double value) { return TruncateTo<int64_t>(value); }

// Multiplies before it divides, to keep the two decimals: 250 of 2000 gives 1250, which is 12.50%.
// The rest is cut off towards zero.
Wide Percent(Wide part, Wide whole) {
  if (!part || !whole || *whole == 0) return std::nullopt;
  return *part * kWholeInPercentUnits / *whole;
}

}  // namespace

std::optional<int32_t> SnapshotFields::Get(uint8_t id) {
  const Wide value = kSnapshotIdToSlot[id] == kDerivedField ? Derived(id) : Signed(id);
  // A result that does not fit 32 bits counts as missing instead of being wrapped. An id without a
  // row ends up in Derived, which has nothing for it.
  if (!value || !std::in_range<int32_t>(*value)) return std::nullopt;
  return static_cast<int32_t>(*value);
}

PriceType SnapshotFields::GetPriceType(uint8_t id) const {
  const PriceType type = kSnapshotIdToPriceType[id];
  return type == kSummaryPriceType ? summary_.price_type : type;
}

// For ids that have a slot; Get keeps the derived ones away.
std::optional<uint32_t> SnapshotFields::Stored(uint8_t id) {
  const uint8_t slot = kSnapshotIdToSlot[id];
  // Noted before the value is looked up, because a missing value is just the case in which the
  // chunk may have to be requested.
  consulted_ |= ChunkOfSlot(slot);
  const auto value = summary_.Get(slot);
  if (!value) return std::nullopt;
  switch (id) {
    case kReferenceDate:
      // Stored as a number of days.
      return *value * ETime::kDay;
    case kCategoryBValue:  // Deliberately the only one that heeds the flag.
      return summary_.flags & ESummary::kUnscaledValues ? *value : *value / kValuesPerThousand;
    case kCategoryAValue:
    case kTradedValue:
    case kUpTickValue:
    case kDownTickValue:
      // 12345 hundreds are read as 1234 thousands.
      return *value / kValuesPerThousand;
    default:
      return value;
  }
}

// Reads the 32 bits as a signed number, so 0xFFFFFFFF is -1. Volumes and counts that may use the
// top bit are taken from Stored where that matters.
Wide SnapshotFields::Signed(uint8_t id) {
  const auto value = Stored(id);
  return value ? Wide(static_cast<int32_t>(*value)) : std::nullopt;
}

// Goes through Get, so it also works for derived fields, and applies the decimals of the field's
// price type.
std::optional<double> SnapshotFields::Real(uint8_t id) {
  const auto value = Get(id);
  return value ? std::optional(PriceToDouble(*value, GetPriceType(id))) : std::nullopt;
}

// `formula(figure, price)` of a company figure as stored and of the last price, or else the previous close.
template <typename Formula>
Wide SnapshotFields::WithPrice(uint8_t id, Formula formula) {
  // The previous close is consulted only when there is no last price.
  const auto price = Signed(kLast) ? Real(kLast) : Real(kPreviousClose);
  const Wide figure = Signed(id);
  if (!price || !figure) return std::nullopt;
  // The half rounds positive results to the nearest whole. The figure comes in as stored, without
  // its decimals, so the formulas carry the scale in their constants. A figure of 0 used as a
  // divisor gives an infinity and thus nothing.
  return Truncated(formula(static_cast<double>(*figure), *price) + 0.5);
}

Wide SnapshotFields::Derived(uint8_t id) {
  // clang-format off
  switch (id) {
    // The cast keeps the bits but makes the value signed: as an unsigned number, a history with
    // its top bit set would fail the range check in Get. TickHistoryText casts it back.
    case kTickHistory:           return static_cast<int32_t>(movements_.tick_history);
    case kTickChange:            return movements_.tick_change;
    case kBestBidChange:         return movements_.best_bid_change;
    case kBestAskChange:         return movements_.best_ask_change;
    case kSpread:                return Difference(kBestAsk, kBestBid);

    // Before the open, the last price is yesterday's.
    case kChange:                return Signed(kOpen) ? Difference(kLast, kPreviousClose) : std::nullopt;
    case kChangePercent:         return Signed(kOpen) ? PercentChange(kLast, kPreviousClose) : std::nullopt;
    case kChangeFromOpen:        return Difference(kLast, kOpen);
    case kPercentFromOpen:       return PercentFromOpen();
    case kChangeFromReference1:  return Difference(kLast, kReferencePrice1);
    case kPercentFromReference1: return PercentChange(kLast, kReferencePrice1);
    case kChangeFromReference2:  return Difference(kLast, kReferencePrice2);
    case kPercentFromReference2: return PercentChange(kLast, kReferencePrice2);
    case kChangeFromReference3:  return Difference(kLast, kReferencePrice3);
    case kPercentFromReference3: return PercentChange(kLast, kReferencePrice3);

    case kPositionInDay:         return Position(kHigh, kLow);
    case kPositionInRange:       return Position(kRangeHigh, kRangeLow);
    case kAvgHL:                 return Average({kHigh, kLow});
    case kAvgHLC:                return Average({kHigh, kLow, kLast});
    case kAvgOHLC:               return Average({kOpen, kHigh, kLow, kLast});
    case kAvgOC:                 return Average({kOpen, kLast});
    case kDayRange:              return Difference(kHigh, kLow);
    case kDayRangePercent:       return Percent(Difference(kHigh, kLow), Signed(kOpen));
    case kTrueRange:             return TrueRange();
    case kTrueRangePercent:      return Percent(TrueRange(), Signed(kPreviousClose));
    case kGap:                   return Gap();
    // Gap is 0 also when the previous close is missing or 0, where Percent would have no value. A
    // missing gap does not equal 0 and stays missing.
    case kGapPercent:            return Gap() == 0 ? 0 : Percent(Gap(), Signed(kPreviousClose));
    case kGapUnfilledPercent:    return GapUnfilledPercent();

    case kAverageTradeSize:      return AverageTradeSize();
    case kRelativeVolume:        return RelativeVolume();
    case kAveragePrice:          return AveragePrice();
    case kUpDownBalance:         return Difference(kUpTickVolume, kDownTickVolume);
    case kUpDownRatio:           return UpDownRatio();
    case kCategoryVolumeRatio:   return CategoryVolumeRatio();
    case kCategorySizeRatio:     return CategorySizeRatio();
    case kCategoryValueBalance:  return CategoryValueBalance();

    case kSharesTimesPrice:      return WithPrice(kShares, [](double n, double price) { return n * price * 0.01; });
    // A stored figure of 2500 and a price of 50 give 200.
    case kPriceMultiple:         return WithPrice(kPerShareFigure, [](double n, double price) { return price * 1e4 / n; });
    case kPayoutPercent:         return WithPrice(kPayout, [](double n, double price) { return n * 100 / price; });
    case kFloatPartPercent:      return FloatPartPercent();
    // A turnover of 0.0125 gives 125 here and 8000 as its inverse.
    case kTurnover:              return SaturateTo<int32_t>(Turnover() * 1e4);
    case kInverseTurnover:       return Turnover() == 0 ? 0 : SaturateTo<int32_t>(1 / Turnover() * 100);
    default:                     return std::nullopt;
  }
  // clang-format on
}

Wide SnapshotFields::Difference(uint8_t id, uint8_t subtracted_id) {
  // Both are read before either is tested, so that the chunks of both are noted even if the first
  // is missing.
  const Wide value = Signed(id);
  const Wide subtracted = Signed(subtracted_id);
  return value && subtracted ? Wide(*value - *subtracted) : std::nullopt;
}

Wide SnapshotFields::PercentChange(uint8_t id, uint8_t reference_id) {
  const Wide change = Difference(id, reference_id);
  // A reference of 0 gives 0 percent; only a missing price or reference leaves the field without a
  // value. From 1000 to 1050 it is 500, or 5.00%.
  return change ? Wide(Percent(change, Signed(reference_id)).value_or(0)) : std::nullopt;
}

// 0 for want of an open, where the change itself has no value.
Wide SnapshotFields::PercentFromOpen() {
  if (Signed(kOpen)) return PercentChange(kLast, kOpen);
  return Signed(kLast) ? Wide(0) : std::nullopt;
}

Wide SnapshotFields::Position(uint8_t high_id, uint8_t low_id) {
  if (Signed(high_id) == 0) return std::nullopt;
  // A last price of 150 between 100 and 200 gives 5000, the middle. If high and low are equal
  // there is no range to divide by, and so no value.
  return Percent(Difference(kLast, low_id), Difference(high_id, low_id));
}

// The last price stands in for those that are missing.
Wide SnapshotFields::Average(std::initializer_list<uint8_t> ids) {
  const Wide last = Signed(kLast);
  if (!last) return std::nullopt;
  int64_t sum = 0;
  for (const uint8_t id : ids) sum += Signed(id).value_or(*last);
  // Divides by the number of ids asked for, as each has added something to the sum. With no open,
  // a high of 110, a low of 100 and a last price of 105 the sum is 420 and the average 105.
  // std::ssize is signed, which a negative sum needs to be divided correctly.
  return sum / std::ssize(ids);
}

Wide SnapshotFields::TrueRange() {
  const Wide close = Signed(kPreviousClose), high = Signed(kHigh), low = Signed(kLow);
  if (!close || !high || !low) return std::nullopt;
  // The previous close widens the range if it lies outside: a high of 110, a low of 100 and a
  // close of 95 give 15.
  return std::abs(std::max(*high, *close) - std::min(*low, *close));
}

Wide SnapshotFields::Gap() {
  const Wide open = Signed(kOpen);
  if (!open) return std::nullopt;
  const int64_t close = Signed(kPreviousClose).value_or(0);
  return close == 0 ? 0 : *open - close;
}

Wide SnapshotFields::GapUnfilledPercent() {
  const Wide gap = Gap();
  // Passes on a missing gap as missing and a zero one as 0, which could not be divided by below.
  if (!gap || *gap == 0) return gap;
  const Wide high = Difference(kHigh, kPreviousClose), low = Difference(kLow, kPreviousClose);
  if (!high || !low) return std::nullopt;
  // After a gap up from 100 to 110, a low of 104 leaves 4 of 10 unfilled, so 4000. Once the low
  // reaches the close, the part is held at 0. A gap down is measured by the high, and its two
  // negative numbers give a positive percentage.
  return Percent(*gap > 0 ? std::max<int64_t>(*low, 0) : std::min<int64_t>(*high, 0), gap);
}

Wide SnapshotFields::AverageTradeSize() {
  const auto count = Stored(kTradeCount), volume = Stored(kVolume);
  if (!count || !volume) return std::nullopt;
  // Adding half the count rounds to the nearest: 1000 in 6 trades gives 167. The sum is made in
  // floating point, where it cannot wrap.
  return *count == 0 ? 0 : Truncated((*count * 0.5 + *volume) / *count);
}

Wide SnapshotFields::RelativeVolume() {
  const auto reference = Stored(kReferenceVolume), volume = Stored(kVolume);
  if (!reference || !volume) return std::nullopt;
  // 100 means as much as the reference volume: 300 against 200 gives 150.
  return *reference == 0 ? 0 : Truncated(static_cast<double>(*volume) / *reference * 100 + 0.5);
}

Wide SnapshotFields::AveragePrice() {
  const auto value = Stored(kTradedValue), volume = Stored(kVolume);
  if (!value || !volume || *volume == 0) return std::nullopt;
  // A value of 1500 and a volume of 30000 give 50000, or 500 with the flag set.
  return Truncated(static_cast<double>(*value) / *volume * (summary_.flags & ESummary::kUnscaledValues ? 1e4 : 1e6));
}

// Deliberately not scaled, although the field has two decimals.
Wide SnapshotFields::UpDownRatio() {
  const Wide up = Signed(kUpTickVolume), down = Signed(kDownTickVolume);
  return up && down && *down != 0 ? Wide(*up / *down) : std::nullopt;
}

Wide SnapshotFields::CategoryVolumeRatio() {
  const auto a = Real(kCategoryAVolume), b = Real(kCategoryBVolume);
  return a && b && *b != 0 ? Truncated(*a / *b * 100) : std::nullopt;
}

Wide SnapshotFields::CategorySizeRatio() {
  const double a_volume = Real(kCategoryAVolume).value_or(0), a_count = Real(kCategoryACount).value_or(0);
  const double b_volume = Real(kCategoryBVolume).value_or(0), b_count = Real(kCategoryBCount).value_or(0);
  // Missing inputs were read as 0, so this one test covers them along with zeros, and the division
  // below cannot be by zero.
  if (std::min({a_volume, a_count, b_volume, b_count}) <= 0) return std::nullopt;
  // The average size in b as a percentage of that in a: 6000 in 20 trades against 1000 in 10 is
  // 300 against 100, so 300.
  return Truncated(a_count * b_volume / (b_count * a_volume) * 100);
}

Wide SnapshotFields::CategoryValueBalance() {
  const int64_t a = Signed(kCategoryAValue).value_or(0), b = Signed(kCategoryBValue).value_or(0);
  // One missing side counts as 0. If both are 0 or missing, the field has no value.
  return a != 0 || b != 0 ? Wide(a - b) : std::nullopt;
}

Wide SnapshotFields::FloatPartPercent() {
  const auto part = Real(kFloatPart), whole = Real(kFloat);
  return part && whole && *whole != 0 ? Truncated(*part * 1e4 / *whole) : std::nullopt;
}

double SnapshotFields::Turnover() {
  // The float is given in millions: 50 stands for 50,000,000 shares, and a reference volume of
  // 500,000 then makes a turnover of 0.01. A missing float or volume makes it 0, which callers
  // treat as unknown.
  const double shares = Real(kFloat).value_or(0) * kMillion;
  const double volume = Real(kReferenceVolume).value_or(0);
  return shares == 0 ? 0 : volume / shares;
}

}  // namespace velmora
