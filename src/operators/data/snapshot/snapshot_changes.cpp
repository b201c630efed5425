/*
 * Works out which field ids a notice should name after a summary has changed. ChangeTracker::List
 * starts with the stored fields whose slots changed, adds what a trade touches, and ends with the
 * derived fields. The order matters, because ListDerived chooses its groups by the ids that the
 * earlier steps have listed. On the way the tracker updates its movements, from which
 * SnapshotFields reads the tick and quote changes, so these are current once List returns.
 */
#include "operators/data/snapshot/snapshot_changes.h"

#include <utility>

#include "client/server_clock.h"
#include "operators/data/snapshot/snapshot_field_table.h"

namespace velmora {
namespace {

using namespace snapshot_field;

// Wraps, like the prices themselves.
int32_t Step(int32_t from, int32_t to) { return static_cast<int32_t>(int64_t{to} - from); }

// A slot shared by several ids is reported under the first of them. The fields computed from two
// stored ones are added as soon as either changes, without comparing their values.
ChangeList ListStored(const ChangedSlots& changed) {
  ChangeList list;
  changed.ForEach([&](uint8_t slot) {
    const uint8_t id = kSnapshotSlotToId[slot];
    if (id != kNoFieldId) list.Add({id});
    if (id == kBestBid || id == kBestAsk) list.Add({kSpread});
    if (id == kBestBidSize || id == kBestAskSize) list.Add({kBestSizes});
    if (id == kUpTickVolume || id == kDownTickVolume) list.Add({kUpDownBalance, kUpDownRatio});
  });
  return list;
}

// True when the quote has moved from an earlier one.
bool FollowQuote(std::optional<int32_t> quote, std::optional<int32_t>& tracked, int32_t& change) {
  // A missing quote leaves the tracked one alone, so the next quote is compared with the last one
  // seen. The very first is only remembered: with 1000 tracked, a quote of 1005 sets the change to
  // 5 and returns true.
  if (!quote || quote == tracked) return false;
  const std::optional<int32_t> before = std::exchange(tracked, quote);
  if (before) change = Step(*before, *quote);
  return before.has_value();
}

}  // namespace

void ChangeList::Add(std::initializer_list<uint8_t> ids) {
  for (const uint8_t id : ids) {
    // Stops before size_ could wrap to 0. An id dropped here is not marked as listed either.
    if (size_ == ids_.size()) return;
    ids_[size_++] = id;
    listed_[id] = true;
  }
}

void ChangeList::AddOnce(uint8_t id) {
  if (!Has(id)) Add({id});
}

// Follows the table's order, which is that of the reports. Rows with a chunk of 0 match no mask
// and are left out.
void ChangeList::AddChunks(ChunkMask chunks) {
  for (const SnapshotFieldRow& row : kSnapshotFieldTable) {
    if (row.chunk & chunks) AddOnce(row.id);
  }
}

ChangeList ChangeTracker::List(SnapshotFields& fields, const ChangedSlots& changed, std::optional<ETime> trade_time) {
  // Must come before the quotes are compared: otherwise a mere switch of price type would look
  // like a jump of the price.
  FollowPriceType(fields.GetPriceType(kLast));
  ChangeList list = ListStored(changed);
  // Without a last price neither the trade nor the derived fields are looked at, and the tracked
  // quotes stay as they are.
  if (!fields.Get(kLast)) return list;
  if (trade_time) FollowTrade(fields, *trade_time, list);
  ListDerived(fields, list);
  return list;
}

// Suppose 50 was last listed and a reply makes it 60, which the sets read for themselves. If the
// value then returned to 50, it would equal the remembered one and go unlisted while the sets
// still hold 60. Forgetting the 50 gets it listed.
void ChangeTracker::ForgetOutdated(SnapshotFields fields) {
  for (uint8_t id = 0; id < reported_.size(); ++id) {
    if (reported_[id] && reported_[id] != fields.Get(id)) reported_[id].reset();
  }
}

void ChangeTracker::FollowPriceType(PriceType type) {
  const PriceType former = std::exchange(price_type_, type);
  if (former == type) return;
  const auto convert = [&](int32_t& price) { ConvertPriceRounded(former, type, &price, /*round=*/true); };
  if (best_bid_) convert(*best_bid_);
  if (best_ask_) convert(*best_ask_);
  convert(movements_.tick_change);
  convert(movements_.best_bid_change);
  convert(movements_.best_ask_change);
}

void ChangeTracker::FollowTrade(SnapshotFields& fields, ETime time, ChangeList& list) {
  // A trade at an unchanged price leaves the slot as it was, yet it has to be reported, and kLast
  // also drives the first group in ListDerived.
  list.AddOnce(kLast);
  list.Add({kLastTradeTime, kTimeSinceLastTrade});
  const int32_t day = GetYMD(time.value()).day;
  const int32_t former_day = std::exchange(trade_day_of_month_, day);
  // 0 stands for no trade followed so far, so the first one does not count as a change of date.
  if (former_day != 0 && former_day != day) list.Add({kLastTradeDate});

  if (const auto previous = fields.Get(kPreviousTrade)) {
    const int32_t change = Step(*previous, fields.Get(kLast).value_or(*previous));
    if (std::exchange(movements_.tick_change, change) != change) list.Add({kTickChange});
    const auto direction = change > 0 ? Movements::kUp : change < 0 ? Movements::kDown : Movements::kLevel;
    // The newest direction enters at the low end and the oldest falls out at the top.
    movements_.tick_history = movements_.tick_history << Movements::kDirectionBits | direction;
    list.Add({kTickHistory});
    if (change != 0) list.Add({kPositionInDay, kPositionInRange});
  }
  list.Add({kCategorySizeRatio, kAveragePrice, kCategoryValueBalance});
}

void ChangeTracker::ListDerived(SnapshotFields& fields, ChangeList& list) {
  // Each group is looked at when the field that drives it is listed.
  const auto list_changed = [&](bool driven, std::initializer_list<uint8_t> ids) {
    if (!driven) return;
    for (const uint8_t id : ids) {
      const std::optional<int32_t> value = fields.Get(id);
      // The exchange comes first so that a value that has vanished is remembered as missing. It is
      // not listed then, but is listed when it returns, even with the same number.
      if (std::exchange(reported_[id], value) != value && value) list.Add({id});
    }
  };

  list_changed(list.Has(kLast), {kChangeFromOpen, kPercentFromOpen, kChange, kChangePercent, kChangeFromReference1,
                                 kPercentFromReference1, kChangeFromReference2, kPercentFromReference2,
                                 kChangeFromReference3, kPercentFromReference3, kAvgHL, kAvgHLC, kAvgOHLC, kAvgOC});
  if (list.Has(kBestBid) && FollowQuote(fields.Get(kBestBid), best_bid_, movements_.best_bid_change)) {
    list.Add({kBestBidChange});
  }
  if (list.Has(kBestAsk) && FollowQuote(fields.Get(kBestAsk), best_ask_, movements_.best_ask_change)) {
    list.Add({kBestAskChange});
  }
  list_changed(list.Has(kHigh) || list.Has(kLow), {kDayRange, kDayRangePercent, kTrueRange, kTrueRangePercent});
  list_changed(list.Has(kVolume), {kRelativeVolume, kAverageTradeSize});
  list_changed(list.Has(kCategoryAVolume) || list.Has(kCategoryBVolume), {kCategoryVolumeRatio});
}

}  // namespace velmora
