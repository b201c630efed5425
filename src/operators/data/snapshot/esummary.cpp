/*
 * Keeps a symbol's trading day current from two sources: records that are merged slot by slot, and
 * ticks that are applied one at a time. Update brings the tick and the summary to one price type,
 * then TickUpdate sorts the tick into quote or trade and writes slots through SetField and
 * AddToField, which mark what they wrote in ChangedSlots. The block, up-tick, down-tick and
 * category counters move only while kCountersPage exists. Merge resets the day if the record is of
 * another one, before it copies the slots.
 */
#include "operators/data/snapshot/esummary.h"

#include "client/realtime/price_conversion.h"
#include "foundation/numbers.h"

namespace velmora {
namespace {

using namespace summary_slots;
using namespace summary_tick_flags;

// The slots that ChangePriceType rescales. A price slot missing here would keep its old digits
// under the new type.
constexpr uint8_t kPriceSlots[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 22, 23, 24, 25, 27, 28, 32, 29, 102, 103, 104};
// Deliberately short of the slots that replies can fill: the rest arrive only in a record that is taken whole.
constexpr uint8_t kLastMergedSlot = 104;

constexpr uint32_t kDayPage = 0;
constexpr uint32_t kCountersPage = 1;
constexpr uint32_t kFirstPageDroppedDaily = 3;
constexpr uint32_t kCountersKeptOvernight = 0xF;  // Slots 32 to 35.

constexpr uint32_t kBlockTradeSize = 10'000;
constexpr uint8_t kAveragePriceIndicator = 24;
constexpr uint8_t kMarkedTradeIndicator = 28;

struct QuoteSlots {
  Slot price, size, exchange;
};

struct CounterSlots {
  Slot volume, count, value;
};

// What one tick adds to a group of counters. All three wrap, so a cancellation is a negative amount.
struct Amounts {
  uint32_t volume = 0;
  uint32_t count = 1;
  uint32_t value = 0;
};

// Goes through a signed integer because converting a negative double straight to an unsigned type
// is undefined. -250.0 becomes 4294967046, and adding that takes 250 away.
uint32_t Wrapped(double amount) { return static_cast<uint32_t>(SaturateTo<int64_t>(amount)); }

// One tick on its way into a summary.
class TickUpdate {
 public:
  TickUpdate(ESummary& summary, const TickEntry& tick, ChangedSlots& changed)
      : summary_(summary), tick_(tick), changed_(changed) {}

  void Apply() {
    switch (tick_.Kind()) {
      case TickKind::kBid:
        return ApplyQuote({kBid, kBidSize, kBidExchange}, {kBestBid, kBestBidSize, kBestBidExchange});
      case TickKind::kAsk:
        return ApplyQuote({kAsk, kAskSize, kAskExchange}, {kBestAsk, kBestAskSize, kBestAskExchange});
      case TickKind::kTradeOrOther:
        return ApplyTrade();
      case TickKind::kUnassigned:
        return;
    }
  }

 private:
  bool Has(uint16_t flag) const { return (tick_.Flags & flag) != 0; }
  bool IsRegularSale() const { return Has(tick_flags::kSale) && !Has(tick_flags::kConditional); }
  bool IsBlock() const { return tick_.Size >= kBlockTradeSize; }
  // Counting from the middle of the day would give wrong totals, so the counters wait for the server's.
  bool HasCounters() const { return summary_.slots.HasPage(kCountersPage); }
  uint8_t indicator() const { return static_cast<uint8_t>(tick_.Indicator); }
  uint32_t price() const { return static_cast<uint32_t>(tick_.Price); }
  // Cancelling 300 gives 4294966996; added to a volume of 1000, it wraps to 700.
  uint32_t signed_size() const { return Has(kCancels) ? 0 - tick_.Size : tick_.Size; }
  double real_size() const { return Has(kCancels) ? -static_cast<double>(tick_.Size) : tick_.Size; }

  void Set(uint8_t slot, uint32_t value) { summary_.SetField(slot, value, changed_); }
  void Add(uint8_t slot, uint32_t delta) { summary_.AddToField(slot, delta, changed_); }
  void Add(CounterSlots slots, Amounts amounts) {
    Add(slots.volume, amounts.volume);
    Add(slots.count, amounts.count);
    Add(slots.value, amounts.value);
  }

  void ApplyQuote(QuoteSlots latest, QuoteSlots best) {
    StoreQuote(latest);
    if (Has(kBestQuote)) StoreQuote(best);
  }

  void StoreQuote(QuoteSlots slots) {
    Set(slots.price, price());
    Set(slots.size, tick_.Size);
    Set(slots.exchange, tick_.Exchange);
  }

  void ApplyTrade() {
    if (Has(tick_flags::kSale)) StoreSale();
    if (Has(kSetsOpen)) Set(kOpen, price());
    if (Has(kSetsHigh)) Set(kHigh, price());
    if (Has(kSetsLow)) Set(kLow, price());
    // A regular sale that carries no volume still counts as one trade, with volume and value 0.
    // StoreSale must have run by now, as CountSale compares with the previous trade it stores.
    const Amounts amounts = Has(kCarriesVolume) ? AddVolume() : Amounts{};
    if (IsRegularSale()) CountSale(amounts);
  }

  void StoreSale() {
    if (IsRegularSale()) {
      // Runs from the oldest slot down, so each price is copied on before its slot is overwritten.
      // The last price then moves to kPreviousTrade, before the new one replaces it below.
      // Conditional sales skip this: they change the last price and time but neither the history
      // nor the last size.
      for (uint8_t slot = kOldestTrade; slot > kPreviousTrade; --slot) Copy(static_cast<uint8_t>(slot - 1), slot);
      Copy(kLast, kPreviousTrade);
      Set(kLastSize, signed_size());
      Set(kLastExchange, tick_.Exchange);
    }
    Set(kLast, price());
    Set(kLastTradeTime, tick_.GetETime().value());
    if (indicator() == kMarkedTradeIndicator) Set(kMarkedTradePrice, price());
  }

  void Copy(uint8_t from, uint8_t to) {
    // An absent source leaves the target as it was.
    if (const auto value = summary_.Get(from)) Set(to, *value);
  }

  Amounts AddVolume() {
    Amounts amounts{signed_size(), Has(kCancels) ? 0 - 1u : 1u, 0};
    const bool at_average = indicator() == kAveragePriceIndicator;
    // CountSale counts regular sales, so counting sales here too would count those twice.
    if (!Has(tick_flags::kSale) && !at_average) Add(kTradeCount, amounts.count);
    // The value is worked out before this tick's volume is added, since AddValueAtAverage divides
    // by the volume so far.
    if (HasCounters()) amounts.value = at_average ? AddValueAtAverage() : AddValueAtOwnPrice(amounts);
    Add(kVolume, amounts.volume);
    return amounts;
  }

  // These two return the tick's traded value.
  uint32_t AddValueAtOwnPrice(Amounts amounts) {
    // With a price type scale of 0.01, price 2500 and size 400 make 10000, which is stored as 100
    // hundreds, or as 10000 with kUnscaledValues.
    const double unit = summary_.flags & ESummary::kUnscaledValues ? 1 : 0.01;
    amounts.value = Wrapped(tick_.Price * real_size() * PriceTypeScale(tick_.PriceType) * unit);
    Add(kTradedValue, amounts.value);
    if (IsBlock()) Add({kBlockVolume, kBlockCount, kBlockValue}, amounts);
    return amounts.value;
  }

  uint32_t AddValueAtAverage() {
    uint32_t added = 0;
    const auto value = summary_.Get(kTradedValue);
    // Values the tick at the day's average so far: a value of 5000 over a volume of 1000 gives 5
    // each, so a size of 200 adds 1000. Without a value, or with no volume to divide by, nothing
    // is added.
    if (const uint32_t volume = summary_.Get(kVolume).value_or(0); value && volume != 0) {
      added = Wrapped(static_cast<int32_t>(*value) / static_cast<double>(volume) * real_size());
      Set(kTradedValue, *value + added);
    }
    const auto block_value = summary_.Get(kBlockValue);
    if (const uint32_t volume = summary_.Get(kBlockVolume).value_or(0); IsBlock() && block_value && volume != 0) {
      Set(kBlockValue, *block_value + Wrapped(*block_value / static_cast<double>(volume) * tick_.Size));
    }
    return added;
  }

  void CountSale(Amounts amounts) {
    Add(kTradeCount, amounts.count);
    if (!HasCounters()) return;
    // Without a previous trade the tick is compared with its own price, and so counts as neither
    // up nor down, like any trade at an unchanged price.
    const auto previous = static_cast<int32_t>(summary_.Get(kPreviousTrade).value_or(price()));
    if (tick_.Price > previous) Add({kUpTickVolume, kUpTickCount, kUpTickValue}, amounts);
    if (tick_.Price < previous) Add({kDownTickVolume, kDownTickCount, kDownTickValue}, amounts);
    if (Has(kCategoryB)) Add({kCategoryBVolume, kCategoryBCount, kCategoryBValue}, amounts);
    if (Has(kCategoryA)) Add({kCategoryAVolume, kCategoryACount, kCategoryAValue}, amounts);
  }

  ESummary& summary_;
  const TickEntry& tick_;
  ChangedSlots& changed_;
};

void StartNewDay(SlotPageMap& slots) {
  // Read before the page is cleared. The last price outlives the day and also becomes the previous
  // close.
  const auto last = slots.Get(kLast);
  const auto last_trade_time = slots.Get(kLastTradeTime);
  slots.KeepOnly(kDayPage, 0);
  slots.Set(kVolume, 0);
  if (last) {
    for (const Slot slot : {kLast, kPreviousClose, kLastAtDayStart}) slots.Set(slot, *last);
  }
  if (last_trade_time) slots.Set(kLastTradeTime, *last_trade_time);

  // Counters are set to 0 only if their page exists. Creating it here would make HasCounters true
  // before any totals have arrived.
  if (slots.HasPage(kCountersPage)) {
    slots.KeepOnly(kCountersPage, kCountersKeptOvernight);
    for (uint32_t slot = kBlockVolume; slot <= kTradedValue; ++slot) slots.Set(slot, 0);
  }
  // Page 2 is neither cleared nor freed, so its slots carry over into the new day.
  for (uint32_t page = kFirstPageDroppedDaily; page < SlotPageMap::kPageCount; ++page) slots.FreePage(page);
}

}  // namespace

ChunkMask ESummary::Chunks() const {
  ChunkMask chunks = 0;
  for (uint32_t page = 0; page < SlotPageMap::kPageCount; ++page) {
    if (slots.HasPage(page)) chunks |= ChunkOfPage(page);
  }
  return chunks;
}

ChangedSlots ESummary::PresentSlots() const {
  ChangedSlots present;
  for (uint32_t slot = 0; slot < SlotPageMap::kSlotCount; ++slot) {
    if (slots.Get(slot)) present.Mark(static_cast<uint8_t>(slot));
  }
  return present;
}

bool ESummary::SetField(uint8_t slot, uint32_t value, ChangedSlots& changed) {
  // A write that finds no memory is not marked either, so the marks tell of stored values only.
  if (Get(slot) == value || !slots.Set(slot, value)) return false;
  changed.Mark(slot);
  return true;
}

bool ESummary::AddToField(uint8_t slot, uint32_t delta, ChangedSlots& changed) {
  if (!slots.Set(slot, Get(slot).value_or(0) + delta)) return false;
  changed.Mark(slot);
  return true;
}

void ESummary::Update(TickEntry tick, ChangedSlots& changed, bool convert_prices) {
  // The tick is converted before the summary takes on its type; the other way round, the summary
  // would go to four decimals.
  if (convert_prices) ConvertBASalePriceType(tick, kPriceType4Decimals, kPriceType2Decimals);
  ChangePriceType(tick.PriceType, /*convert=*/true);
  TickUpdate(*this, tick, changed).Apply();
}

void ESummary::Merge(const ESummary& other, ChangedSlots& changed) {
  // A new summary has day 0, so its first merge with a dated record comes through here too. Slots
  // that the record lacks keep what they hold after this step.
  if (other.day != day) StartNewDay(slots);
  day = other.day;
  flags = other.flags;
  price_type = other.price_type;
  for (uint8_t slot = 0; slot <= kLastMergedSlot; ++slot) {
    if (const auto value = other.Get(slot)) SetField(slot, *value, changed);
  }
}

void ESummary::UpdateQuiet(const TickEntry& tick) {
  ChangedSlots unread;
  TickUpdate(*this, tick, unread).Apply();
}

void ESummary::MergeQuiet(const ESummary& other) {
  ChangedSlots unread;
  Merge(other, unread);
}

void ESummary::ChangePriceType(PriceType type, bool convert) {
  // While no type is set there is nothing to convert from, and the type is simply taken on.
  if (convert && price_type != kPriceTypeNone && price_type != type) {
    for (const uint8_t slot : kPriceSlots) {
      const auto stored = Get(slot);
      if (!stored) continue;
      auto price = static_cast<int32_t>(*stored);
      ConvertPriceRounded(price_type, type, &price, /*round=*/true);
      // Written past SetField, so rescaled prices are not marked as changed.
      slots.Set(slot, static_cast<uint32_t>(price));
    }
  }
  price_type = type;
}

bool ConvertSummaryPriceType(ESummary& summary, PriceType from, PriceType to) {
  if (summary.price_type != from) return false;
  summary.ChangePriceType(to, /*convert=*/true);
  return true;
}

}  // namespace velmora
