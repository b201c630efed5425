#pragma once

#include <cstdint>
#include <cstdlib>

#include "operators/data/snapshot/snapshot_field_table.h"
#include "velmora/snapshot_set.h"

namespace velmora {

// Where a summary keeps what the library itself writes. The server fixes the slots, and they are not the field ids
// that the host reads: a slot that a field shows as it is takes its number from the field table.
namespace summary_slots {

consteval uint8_t SlotOf(uint8_t field) {
  if (kSnapshotIdToSlot[field] == kDerivedField) std::abort();  // A derived field has no slot of its own.
  return kSnapshotIdToSlot[field];
}

namespace field = snapshot_field;

// The fields after the previous trade hold the trades before it, newest first.
inline constexpr uint8_t kEarlierTrades = 3;

enum Slot : uint8_t {
  kOpen = SlotOf(field::kOpen),
  kHigh = SlotOf(field::kHigh),
  kLow = SlotOf(field::kLow),
  kLast = SlotOf(field::kLast),
  kPreviousClose = SlotOf(field::kPreviousClose),
  kLastAtDayStart = 5,  // No field shows it.
  kBid = SlotOf(field::kBid),
  kAsk = SlotOf(field::kAsk),
  kBestBid = SlotOf(field::kBestBid),
  kBestAsk = SlotOf(field::kBestAsk),
  kVolume = SlotOf(field::kVolume),
  kOpenInterest = SlotOf(field::kOpenInterest),
  kLastSize = SlotOf(field::kLastSize),
  kBidSize = SlotOf(field::kBidSize),
  kAskSize = SlotOf(field::kAskSize),
  kBestBidSize = SlotOf(field::kBestBidSize),
  kBestAskSize = SlotOf(field::kBestAskSize),
  kLastExchange = SlotOf(field::kLastExchange),
  kBidExchange = SlotOf(field::kBidExchange),
  kAskExchange = SlotOf(field::kAskExchange),
  kBestBidExchange = SlotOf(field::kBestBidExchange),
  kBestAskExchange = SlotOf(field::kBestAskExchange),
  kPreviousTrade = SlotOf(field::kPreviousTrade),
  kOldestTrade = SlotOf(field::kPreviousTrade + kEarlierTrades),
  kTradeCount = SlotOf(field::kTradeCount),
  kMarkedTradePrice = SlotOf(field::kMarkedTradePrice),
  kLastTradeTime = SlotOf(field::kLastTradeTime),
  kBlockVolume = SlotOf(field::kBlockVolume),
  kBlockCount = SlotOf(field::kBlockCount),
  kCategoryAVolume = SlotOf(field::kCategoryAVolume),
  kCategoryACount = SlotOf(field::kCategoryACount),
  kCategoryAValue = SlotOf(field::kCategoryAValue),
  kCategoryBVolume = SlotOf(field::kCategoryBVolume),
  kCategoryBCount = SlotOf(field::kCategoryBCount),
  kCategoryBValue = SlotOf(field::kCategoryBValue),
  kTradedValue = SlotOf(field::kTradedValue),
  kBlockValue = 45,  // No field shows it.
  kUpTickVolume = SlotOf(field::kUpTickVolume),
  kDownTickVolume = SlotOf(field::kDownTickVolume),
  kUpTickCount = SlotOf(field::kUpTickCount),
  kDownTickCount = SlotOf(field::kDownTickCount),
  kUpTickValue = SlotOf(field::kUpTickValue),
  kDownTickValue = SlotOf(field::kDownTickValue),
};

}  // namespace summary_slots

// The bits of TickEntry::Flags that a summary acts on, beside tick_flags::kSale and kConditional.
namespace summary_tick_flags {
inline constexpr uint16_t kBestQuote = 0x0004;
inline constexpr uint16_t kSetsOpen = 0x0010;
inline constexpr uint16_t kSetsHigh = 0x0020;
inline constexpr uint16_t kSetsLow = 0x0040;
inline constexpr uint16_t kCarriesVolume = 0x0100;
inline constexpr uint16_t kCancels = 0x0200;
inline constexpr uint16_t kCategoryB = 0x1000;
inline constexpr uint16_t kCategoryA = 0x2000;
}  // namespace summary_tick_flags

}  // namespace velmora
