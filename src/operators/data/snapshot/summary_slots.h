#pragma once

#include <cstdint>

#include "records/slot_page_map.h"

namespace velmora {

// A chunk is one page of a summary's slots, and the unit in which the server sends them. One bit each.
using ChunkMask = uint8_t;

inline constexpr ChunkMask kDayChunk = 1;
inline constexpr ChunkMask kCountersChunk = 2;
inline constexpr ChunkMask kCompanyChunk = 4;
inline constexpr ChunkMask kReferenceChunk = 8;

constexpr ChunkMask ChunkOfPage(uint32_t page) { return static_cast<ChunkMask>(1u << page); }
constexpr ChunkMask ChunkOfSlot(uint8_t slot) { return ChunkOfPage(slot / SlotPageMap::kSlotsPerPage); }

// Where a summary keeps what the library itself writes. The server fixes the numbers; they are not the field ids that
// the host reads.
namespace summary_slots {
enum Slot : uint8_t {
  kOpen = 0,
  kHigh = 1,
  kLow = 2,
  kLast = 3,
  kPreviousClose = 4,
  kLastAtDayStart = 5,
  kBid = 6,
  kAsk = 7,
  kBestBid = 8,
  kBestAsk = 9,
  kVolume = 10,
  kOpenInterest = 11,
  kLastSize = 12,
  kBidSize = 13,
  kAskSize = 14,
  kBestBidSize = 15,
  kBestAskSize = 16,
  kLastExchange = 17,
  kBidExchange = 18,
  kAskExchange = 19,
  kBestBidExchange = 20,
  kBestAskExchange = 21,
  kPreviousTrade = 22,
  kOldestTrade = 25,
  kTradeCount = 26,
  kMarkedTradePrice = 29,
  kLastTradeTime = 30,
  kBlockVolume = 36,
  kBlockCount = 37,
  kCategoryAVolume = 38,
  kCategoryACount = 39,
  kCategoryAValue = 40,
  kCategoryBVolume = 41,
  kCategoryBCount = 42,
  kCategoryBValue = 43,
  kTradedValue = 44,
  kBlockValue = 45,
  kUpTickVolume = 46,
  kDownTickVolume = 47,
  kUpTickCount = 48,
  kDownTickCount = 49,
  kUpTickValue = 50,
  kDownTickValue = 51,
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
