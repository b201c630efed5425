/*
 * Codes fields for a bit stream as a value behind its width, as a time step, or as a place in a
 * list of recent values. Each reader takes the bits in the order in which its writer put them, and
 * coding a value changes the RecentList in the same way at both ends. Codes must therefore be read
 * in the order they were written, from lists that started equal.
 */
#include "records/field_codings.h"

#include <algorithm>
#include <limits>

#include "foundation/numbers.h"

namespace velmora {
namespace {

constexpr uint32_t kWidthBits = 5;  // Holds a width less one.
constexpr uint32_t kCodeBits = 3;
constexpr uint32_t kEscapeCode = 7;
constexpr uint32_t kListCountBits = 3;
constexpr int64_t kFirstLongStep = 8;

uint32_t ReadWidth(BitReader& in) { return in.Bits(kWidthBits) + 1; }
void WriteWidth(BitWriter& out, uint32_t width) { out.Bits(kWidthBits, width - 1); }

bool FitsTimeStep(int64_t seconds) {
  // The lowest int32_t is left out, because its magnitude takes 32 bits and the sign would make
  // 33.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  return seconds >= -kLargest && seconds <= kLargest + kFirstLongStep;
}

}  // namespace

uint32_t ReadExplicit(BitReader& in) { return in.Bits(ReadWidth(in)); }

void WriteExplicit(BitWriter& out, uint32_t value) {
  WriteWidth(out, BitsNeeded(value));
  out.Bits(BitsNeeded(value), value);
}

void SkipExplicit(BitReader& in, uint32_t count) {
  // Stopping at the first failed read keeps a huge count from looping on after the input has
  // ended.
  for (; count > 0 && in.ok(); --count) ReadExplicit(in);
}

int64_t ReadTimeStep(BitReader& in) {
  const uint32_t code = in.Bits(kCodeBits);
  // Codes 0 to 6 are steps of 1 to 7 seconds, so a step of 3 travels as code 2.
  if (code != kEscapeCode) return code + 1;
  const uint32_t width = ReadWidth(in);
  const int64_t field = SignExtend(in.Bits(width), width);
  return field < 0 ? field : field + kFirstLongStep;
}

void WriteTimeStep(BitWriter& out, int64_t seconds) {
  if (seconds > 0 && seconds < kFirstLongStep) {
    out.Bits(kCodeBits, static_cast<uint32_t>(seconds - 1));
    return;
  }
  // Steps from 8 up are lowered by 8, which the reader adds back: 68 becomes 60, in seven bits
  // with its sign. A step of 0 must not come here, as it would be read back as -8.
  const auto field = static_cast<int32_t>(seconds < 0 ? seconds : seconds - kFirstLongStep);
  const uint32_t width = BitsNeeded(Magnitude(field)) + 1;
  out.Bits(kCodeBits, kEscapeCode);
  WriteWidth(out, width);
  out.Bits(width, static_cast<uint32_t>(field));
}

TickTime ApplyTimeStep(TickTime from, int64_t seconds) {
  const int64_t second = from.second + seconds;
  if (seconds >= 0) return {from.minute + static_cast<uint32_t>(second / 60), static_cast<int32_t>(second % 60)};
  if (second >= 0) return {from.minute, static_cast<int32_t>(second)};
  // Borrowing a whole number of minutes gives second 60 of the minute before. Peers compute the same fields.
  const int64_t borrowed = -second;
  // From second 10, a step of -75 gives -65, so borrowed is 65: two minutes back, at second 55.
  return {from.minute - static_cast<uint32_t>(borrowed / 60 + 1), static_cast<int32_t>(60 - borrowed % 60)};
}

uint32_t RecentList::ReadCode(BitReader& in) {
  const uint32_t code = in.Bits(kCodeBits);
  return code == kEscapeCode ? ReadNew(in) : Take(code);
}

uint32_t RecentList::ReadCode(BitReader& in, bool& beyond_count) {
  const uint32_t code = in.Bits(kCodeBits);
  if (code == kEscapeCode) return ReadNew(in);
  beyond_count |= code >= count_;
  return Take(code);
}

uint32_t RecentList::ReadNew(BitReader& in) {
  const uint32_t value = ReadExplicit(in);
  Remember(value);
  return value;
}

uint32_t RecentList::Take(uint32_t place) {
  // The place is at most 6, since 7 is the escape, so it stays inside the array even beyond the
  // count.
  const uint32_t value = values_[place];
  Promote(place);
  return value;
}

void RecentList::WriteCode(BitWriter& out, uint32_t value) {
  for (uint32_t place = 0; place < count_; ++place) {
    if (values_[place] != value) continue;
    // The place is sent before the promotion, as the reader looks it up in a list that has not
    // moved yet. Coding 4 from {5, 9, 4} sends 2 and leaves {5, 4, 9}.
    out.Bits(kCodeBits, place);
    Promote(place);
    return;
  }
  out.Bits(kCodeBits, kEscapeCode);
  WriteExplicit(out, value);
  Remember(value);
}

void RecentList::Read(BitReader& in) {
  *this = {};
  count_ = static_cast<uint8_t>(in.Bits(kListCountBits));
  if (count_ == 0) return;
  const uint32_t width = ReadWidth(in);
  for (uint32_t place = 0; place < count_; ++place) values_[place] = in.Bits(width);
}

void RecentList::Write(BitWriter& out) const {
  out.Bits(kListCountBits, count_);
  if (count_ == 0) return;
  uint32_t width = 1;
  // One width serves the whole list, so the widest value sets it: 3 and 9 take four bits each.
  for (uint32_t place = 0; place < count_; ++place) width = std::max(width, BitsNeeded(values_[place]));
  WriteWidth(out, width);
  for (uint32_t place = 0; place < count_; ++place) out.Bits(width, values_[place]);
}

// One place only, not to the front: the peer's list moves the same way.
void RecentList::Promote(uint32_t place) {
  if (place == 0) return;
  // Not std::swap, since the values are unaligned.
  const uint32_t used = values_[place];
  values_[place] = values_[place - 1];
  values_[place - 1] = used;
}

void RecentList::Remember(uint32_t value) {
  if (count_ < kCapacity) ++count_;
  // A full list loses only its last value. A new one starts there and is the next to be replaced
  // unless it is used again and moves up.
  values_[count_ - 1] = value;
}

void WriteIfChanged(BitWriter& out, RecentList& list, uint32_t previous, uint32_t value) {
  out.Bit(value != previous);
  if (value != previous) list.WriteCode(out, value);
}

bool WriteTimeChange(BitWriter& out, TickTime previous, TickTime time) {
  const int64_t seconds = time.SecondsSince(previous);
  // The range is checked before the presence bit, so that a refused step leaves the stream
  // untouched.
  if (!FitsTimeStep(seconds)) return false;
  out.Bit(seconds != 0);
  if (seconds != 0) WriteTimeStep(out, seconds);
  return true;
}

}  // namespace velmora
