/*
 * Packs the list into one byte string: a count byte, then for each entry a presence bit and, if it
 * is set, four bits of half width and the value. Entries have no fixed place, so a lookup reads
 * through the earlier ones. A change builds a new byte string and swaps it in at the end, so a
 * refused call leaves the list as it was.
 */
#include "records/var_width_list.h"

#include <algorithm>
#include <utility>

#include "records/bit_stream.h"

namespace velmora {
namespace {

constexpr uint32_t kCountBits = 8;
constexpr uint32_t kHalfWidthBits = 4;

struct Entry {
  uint32_t width;
  uint32_t value;
};

std::optional<Entry> ReadEntry(BitReader& in) {
  if (!in.Bit()) return std::nullopt;
  const uint32_t width = 2 * in.Bits(kHalfWidthBits);
  return Entry{width, in.Bits(width)};
}

// An entry never gets narrower than it was.
void WriteEntry(BitWriter& out, uint32_t value, uint32_t least_width) {
  // Widths are stored halved and so rounded up to even: a value of 3 bits gets half width 2 and
  // takes 4 bits.
  const uint32_t half_width = (std::max(BitsNeeded(value), least_width) + 1) / 2;
  out.Bit(true);
  out.Bits(kHalfWidthBits, half_width);
  out.Bits(2 * half_width, value);
}

void CopyUpTo(uint64_t end, BitReader& in, BitWriter& out) {
  while (in.position() < end) {
    const auto width = static_cast<uint32_t>(std::min<uint64_t>(end - in.position(), kMaxFieldWidth));
    out.Bits(width, in.Bits(width));
  }
}

}  // namespace

uint64_t VarWidthList::Seek(uint32_t index) const {
  BitReader in(bytes_, kCountBits);
  for (uint32_t left = std::min(index, Count()); left > 0; --left) ReadEntry(in);
  return in.position();
}

std::optional<uint32_t> VarWidthList::Get(uint32_t index) const {
  if (index >= Count()) return std::nullopt;
  BitReader in(bytes_, Seek(index));
  const auto entry = ReadEntry(in);
  if (!entry) return std::nullopt;
  return entry->value;
}

bool VarWidthList::Set(uint32_t index, uint32_t value) {
  if (index >= Count() || BitsNeeded(value) > kMaxWidth) return false;
  BitReader in(bytes_);
  BitWriter out;
  CopyUpTo(Seek(index), in, out);
  // Reading the old entry also moves the input past it, so the copy below resumes at the next one.
  const auto old = ReadEntry(in);
  WriteEntry(out, value, old ? old->width : 0);
  CopyUpTo(Seek(Count()), in, out);
  bytes_ = std::move(out).Take();
  return true;
}

bool VarWidthList::Append(uint32_t index, uint32_t value) {
  if (index < Count() || index >= kMaxEntries || BitsNeeded(value) > kMaxWidth) return false;
  BitReader in(bytes_, kCountBits);
  BitWriter out;
  out.Bits(kCountBits, index + 1);
  CopyUpTo(Seek(Count()), in, out);
  // With 2 entries and index 4, the count becomes 5 and entries 2 and 3 take one zero bit each.
  for (uint32_t skipped = Count(); skipped < index; ++skipped) out.Bit(false);
  WriteEntry(out, value, 0);
  bytes_ = std::move(out).Take();
  return true;
}

}  // namespace velmora
