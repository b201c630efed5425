#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "foundation/etime.h"
#include "foundation/price_type.h"
#include "operators/data/snapshot/summary_slots.h"
#include "records/slot_page_map.h"
#include "records/tick_entry.h"

namespace velmora {

// The slots that operations on a summary have changed. They only ever add to it.
class ChangedSlots {
 public:
  void Mark(uint8_t slot) { pages_[slot / kPerPage] |= 1u << (slot % kPerPage); }
  bool Has(uint8_t slot) const { return pages_[slot / kPerPage] >> (slot % kPerPage) & 1; }

  // In ascending order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (uint32_t page = 0; page < pages_.size(); ++page) {
      for (uint32_t rest = pages_[page]; rest != 0; rest &= rest - 1) {
        visit(static_cast<uint8_t>(page * kPerPage + static_cast<uint32_t>(std::countr_zero(rest))));
      }
    }
  }

 private:
  static constexpr uint32_t kPerPage = SlotPageMap::kSlotsPerPage;

  std::array<uint32_t, SlotPageMap::kPageCount> pages_{};
};

// One symbol's trading day in numbered slots: snapshot replies fill it and ticks keep it current. A write for which
// there is no memory is dropped. There is no lock.
struct ESummary {
  static constexpr uint8_t kUnscaledValues = 0x02;  // A flag: traded values count in units rather than hundreds.

  std::optional<uint32_t> Get(uint8_t slot) const { return slots.Get(slot); }
  // The chunks that have a page, even an empty one.
  ChunkMask Chunks() const;
  ChangedSlots PresentSlots() const;

  // False, and nothing is marked, when the slot holds that value already.
  bool SetField(uint8_t slot, uint32_t value, ChangedSlots& changed);
  // An absent slot counts as 0; the sum wraps. The slot is marked even for a `delta` of 0.
  bool AddToField(uint8_t slot, uint32_t delta, ChangedSlots& changed);

  // Applies a tick, after taking on its price type. With `convert_prices` a tick with four decimals counts with two.
  void Update(TickEntry tick, ChangedSlots& changed, bool convert_prices);
  // Takes in a reply's record, whose price type must be this one's unless that is not set. Another day than this
  // one's first resets the day's prices and counters, without marking them.
  void Merge(const ESummary& other, ChangedSlots& changed);
  // The same two without marks. The first leaves all price types alone.
  void UpdateQuiet(const TickEntry& tick);
  void MergeQuiet(const ESummary& other);

  // With `convert` the prices keep their worth, rounded; otherwise they keep their digits.
  void ChangePriceType(PriceType type, bool convert);

  SlotPageMap slots;
  EDate day = 0;
  uint8_t flags = 0;
  PriceType price_type = kPriceTypeNone;
};

// Rounds a summary whose price type is `from` to `to`. False, and nothing changes, for any other.
bool ConvertSummaryPriceType(ESummary& summary, PriceType from, PriceType to);

}  // namespace velmora
