/*
 * Keeps the quotes of one side of a book sorted best first, with at most one row for each
 * participant. Update inserts, replaces or withdraws a quote and reports the row and what changed.
 * Each quote is held twice, in the sorted rows and by participant; the second copy is the key by
 * which a binary search finds the row, so both must always be equal.
 */
#include "operators/data/depth/book_side.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <new>
#include <tuple>

#include "foundation/price_type.h"
#include "foundation/text.h"
#include "velmora/level_ii_set.h"

namespace velmora {
namespace {

// Divides where it can: 0.01 and 0.0001 are inexact, so products would tell 10.05 from 10.0500.
double PriceValue(const TickEntry& row) {
  // Rounding makes the divisor exactly whole: 1005 / 100 and 100500 / 10000 then give the same
  // double.
  const double scale = PriceTypeScale(row.PriceType);
  return scale < 1 ? row.Price / std::round(1 / scale) : row.Price * scale;
}

std::partial_ordering ComparePrices(const TickEntry& a, const TickEntry& b) {
  if (a.PriceType == b.PriceType) return a.Price <=> b.Price;
  return PriceValue(a) <=> PriceValue(b);
}

// A size with the top bit set counts as negative and ranks below zero.
int32_t SignedSize(const TickEntry& row) { return static_cast<int32_t>(row.Size); }

bool IsFirm(const TickEntry& row) {
  const char condition = ToUpper(static_cast<char>(row.Indicator));
  return condition != 'L' && condition != 'N';
}

// `by_price` is less when `a` has the better price.
bool Precedes(const TickEntry& a, const TickEntry& b, std::partial_ordering by_price) {
  // Firmness outranks price, so a quote marked L or N stands below all firm ones. At equal prices
  // the larger size leads, then the later time, then the lower exchange. That last step means that
  // rows of two participants never tie, which PlaceOf depends on.
  if (IsFirm(a) != IsFirm(b)) return IsFirm(a);
  if (std::is_neq(by_price)) return std::is_lt(by_price);
  return std::tuple(SignedSize(b), b.When(), a.Exchange) < std::tuple(SignedSize(a), a.When(), b.Exchange);
}

uint32_t ChangesBetween(const TickEntry& before, const TickEntry& after) {
  uint32_t changes = 0;
  // Raw values are compared: going from 1005 at a scale of 0.01 to 100500 at 0.0001 reports a
  // change of price and of price type, though WithTrends sees equal prices.
  if (before.When() != after.When()) changes |= ILevelIISetSink::kTimeChanged;
  if (before.Price != after.Price) changes |= ILevelIISetSink::kPriceChanged;
  if (before.Size != after.Size) changes |= ILevelIISetSink::kSizeChanged;
  if (before.PriceType != after.PriceType) changes |= ILevelIISetSink::kPriceTypeChanged;
  if (before.Indicator != after.Indicator) changes |= ILevelIISetSink::kConditionChanged;
  return changes;
}

TickEntry WithTrends(TickEntry quote, const TickEntry& previous) {
  const std::partial_ordering price = ComparePrices(quote, previous);
  if (std::is_gt(price)) quote.Flags |= trend_flags::kPriceUp;
  if (std::is_lt(price)) quote.Flags |= trend_flags::kPriceDown;
  if (SignedSize(quote) > SignedSize(previous)) quote.Flags |= trend_flags::kSizeUp;
  if (SignedSize(quote) < SignedSize(previous)) quote.Flags |= trend_flags::kSizeDown;
  return quote;
}

}  // namespace

// The arguments are swapped because the higher bid is the better one.
bool CompareBids(const TickEntry& a, const TickEntry& b) { return Precedes(a, b, ComparePrices(b, a)); }

bool CompareAsks(const TickEntry& a, const TickEntry& b) { return Precedes(a, b, ComparePrices(a, b)); }

const TickEntry* BookSide::Row(int32_t index) const {
  // The pointer leads into the rows and must not be used after the next change to them.
  return index >= 0 && static_cast<size_t>(index) < rows_.size() ? &rows_[static_cast<size_t>(index)] : nullptr;
}

RowUpdate BookSide::Update(const TickEntry& quote) {
  const bool withdraws = quote.Price == 0 || quote.Size == 0;
  const auto held = by_participant_.find(quote.Exchange);
  if (held == by_participant_.end()) return withdraws ? RowUpdate() : Insert(quote);
  if (!withdraws) return Replace(held->second, quote);
  // The row goes first, since finding it needs the copy in the map.
  rows_.erase(PlaceOf(held->second));
  by_participant_.erase(held);
  return {};
}

void BookSide::Clear() {
  rows_ = EVector<TickEntry>();
  by_participant_.clear();
}

// Gives the row of a held quote, or the place where a new one belongs. The rows must be in order.
BookSide::Place BookSide::PlaceOf(const TickEntry& row) { return std::ranges::lower_bound(rows_, row, precedes_); }

RowUpdate BookSide::Insert(const TickEntry& quote) {
  // A full side turns away new participants, however good their price; those already held can
  // still update.
  if (rows_.size() == kMaxRows) return {};
  try {
    by_participant_.emplace(quote.Exchange, quote);
    const Place place = rows_.insert(PlaceOf(quote), quote);
    return {IndexOf(place), ILevelIISetSink::kNewRow};
  } catch (const std::bad_alloc&) {
    // Erasing by key is right whichever of the two insertions failed, and leaves no participant
    // without a row.
    by_participant_.erase(quote.Exchange);
    return {};
  }
}

// Moves only the rows between the old place and the new.
RowUpdate BookSide::Replace(TickEntry& held, const TickEntry& quote) {
  // The old place must be found before the held copy is overwritten.
  const Place from = PlaceOf(held);
  const uint32_t changes = ChangesBetween(held, quote);
  if (changes == 0) return {IndexOf(from), changes};

  held = WithTrends(quote, held);
  Place to = PlaceOf(held);
  // The old row still counts in the search. Moving from 1 with a result of 4 shifts rows 2 and 3
  // down and lands at 3; moving from 3 to 1 shifts rows 1 and 2 up and lands at 1.
  if (to > from) {
    to = std::move(from + 1, to, from);
  } else {
    std::move_backward(to, from, from + 1);
  }
  *to = held;
  return {IndexOf(to), changes};
}

}  // namespace velmora
