#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

#include "foundation/etime.h"

namespace velmora {

// The two lowest bits of TickEntry::Flags.
enum class TickKind : uint8_t { kTradeOrOther = 0, kAsk = 1, kBid = 2, kUnassigned = 3 };

// The bits of TickEntry::Flags that the encodings act on; all others are carried unchanged.
namespace tick_flags {
inline constexpr uint16_t kKindMask = 0x0003;
inline constexpr uint16_t kAsk = 0x0001;
inline constexpr uint16_t kBid = 0x0002;
inline constexpr uint16_t kSale = 0x0080;
inline constexpr uint16_t kAlternateSale = 0x8000;
inline constexpr uint16_t kNegativeSize = 0x0200;  // The trade takes volume back.
inline constexpr uint16_t kNotATrade = 0x0400;
inline constexpr uint16_t kConditional = 0x0008;  // With one of kVoidingConditions it rules a trade out.
inline constexpr uint16_t kVoidingConditions = 0x0060;
inline constexpr uint16_t kKeepIndividually = 0x0800;  // The trade survives decimation.
}  // namespace tick_flags

// A moment to the second, as ticks carry it.
struct TickTime {
  uint32_t minute = 0;
  int32_t second = 0;

  constexpr ETime ToETime() const { return ETime(minute * ETime::kMinute + static_cast<uint32_t>(second / 2)); }
  constexpr int64_t SecondsSince(TickTime other) const {
    return (int64_t{minute} - other.minute) * 60 + second - other.second;
  }

  friend constexpr auto operator<=>(const TickTime&, const TickTime&) = default;
};

// One bid, ask, sale or other update. Messages carry copies of this very layout.
struct TickEntry {
  uint32_t Time = 0;    // Whole minutes since the ETime epoch.
  uint8_t Seconds = 0;  // 0 to 59; a backward time step can leave 60.
  uint8_t PriceType = 0;
  uint16_t Flags = 0;
  uint32_t Indicator = 0;
  uint32_t Exchange = 0;
  int32_t Price = 0;  // In units of PriceType.
  uint32_t Size = 0;

  static constexpr bool IsTrade(uint32_t flags) {
    using namespace tick_flags;
    const bool voided = (flags & kNotATrade) != 0 || ((flags & kConditional) != 0 && (flags & kVoidingConditions) != 0);
    return (flags & kKindMask) == 0 && (flags & (kSale | kAlternateSale)) != 0 && !voided;
  }
  constexpr bool IsTrade() const { return IsTrade(Flags); }
  constexpr TickKind Kind() const { return static_cast<TickKind>(Flags & tick_flags::kKindMask); }

  constexpr TickTime When() const { return {Time, Seconds}; }
  constexpr void SetWhen(TickTime when) {
    Time = when.minute;
    Seconds = static_cast<uint8_t>(when.second);
  }
  constexpr ETime GetETime() const { return When().ToETime(); }

  friend constexpr bool operator==(const TickEntry&, const TickEntry&) = default;
};

static_assert(sizeof(TickEntry) == 24);
static_assert(offsetof(TickEntry, Seconds) == 4 && offsetof(TickEntry, PriceType) == 5 &&
              offsetof(TickEntry, Flags) == 6 && offsetof(TickEntry, Indicator) == 8 &&
              offsetof(TickEntry, Exchange) == 12 && offsetof(TickEntry, Price) == 16 &&
              offsetof(TickEntry, Size) == 20);

}  // namespace velmora
