#pragma once

#include <cstddef>
#include <cstdint>

#include "records/bit_stream.h"
#include "records/tick_entry.h"

// The codings that the real-time record and the book share. docs/encodings.md has their bits.

namespace velmora {

// A value behind its own width.
uint32_t ReadExplicit(BitReader& in);
void WriteExplicit(BitWriter& out, uint32_t value);
void SkipExplicit(BitReader& in, uint32_t count);

// A time step is a signed number of seconds other than 0, and at most some 68 years long.
int64_t ReadTimeStep(BitReader& in);
void WriteTimeStep(BitWriter& out, int64_t seconds);
TickTime ApplyTimeStep(TickTime from, int64_t seconds);

#pragma pack(push, 1)
// The values that a field took lately. Sender and receiver each keep one, and coding a value changes both alike.
class RecentList {
 public:
  static constexpr uint32_t kCapacity = 7;

  // One value, as its place in the list or, when it is new, explicitly.
  uint32_t ReadCode(BitReader& in);
  // The same, and sets `beyond_count` for a place beyond the count: the sender's list holds more than ours, so the two
  // have lost step, and neither the value nor the list can be trusted any more.
  uint32_t ReadCode(BitReader& in, bool& beyond_count);
  void WriteCode(BitWriter& out, uint32_t value);

  // The whole list.
  void Read(BitReader& in);
  void Write(BitWriter& out) const;

  uint32_t count() const { return count_; }
  uint32_t operator[](uint32_t place) const { return values_[place]; }

 private:
  uint32_t ReadNew(BitReader& in);
  uint32_t Take(uint32_t place);
  void Promote(uint32_t place);
  void Remember(uint32_t value);

  uint8_t count_ = 0;
  uint32_t values_[kCapacity] = {};  // A book code may name a place beyond the count, which reads what is left there.
};
#pragma pack(pop)

// What both ends of a stream of tick differences keep in step.
struct CodingState {
  uint8_t price_multiplier = 1;  // Price changes travel in units of this many price units.
  uint8_t size_multiplier = 1;
  RecentList flags;
  RecentList sizes;
  RecentList price_steps;
  RecentList indicators;
  RecentList exchanges;
};

static_assert(sizeof(RecentList) == 29 && sizeof(CodingState) == 147);
static_assert(offsetof(CodingState, flags) == 2 && offsetof(CodingState, sizes) == 31 &&
              offsetof(CodingState, price_steps) == 60 && offsetof(CodingState, indicators) == 89);

// A field that is coded only when it changed: a presence bit, then its code on the list.
void WriteIfChanged(BitWriter& out, RecentList& list, uint32_t previous, uint32_t value);

// The same for the time. Fails, and writes nothing, when no step is long enough.
[[nodiscard]] bool WriteTimeChange(BitWriter& out, TickTime previous, TickTime time);

}  // namespace velmora
