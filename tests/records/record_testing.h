/*
 * Lets a record test state archives as short text and blocks as lists of entries. FromBits and
 * FromHex build bytes to compare or to feed in, while ArchiveOf and ReadInto carry an object to
 * bytes and back. Fill and EntriesOf do the same between rows and a block, so a full round trip is
 * Fill, ArchiveOf, ReadInto, EntriesOf.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "records/record_block.h"

namespace velmora {

using Bytes = std::vector<uint8_t>;

// "101 1" gives {0xB0}.
inline Bytes FromBits(std::string_view digits) {
  Bytes bytes;
  size_t count = 0;
  for (const char digit : digits) {
    if (digit == ' ') continue;
    if (count % 8 == 0) bytes.push_back(0);
    // The remainder is taken before the shift, so the first digit of a byte sets 0x80 and the
    // eighth 0x01; low bits without a digit stay zero.
    if (digit == '1') bytes.back() |= static_cast<uint8_t>(0x80 >> count % 8);
    ++count;
  }
  return bytes;
}

// "01 FF" gives {0x01, 0xFF}.
inline Bytes FromHex(const std::string& pairs) {
  Bytes bytes;
  std::istringstream in(pairs);
  // The target must be an unsigned: extraction into a uint8_t would take one character, not a hex
  // number.
  for (unsigned byte = 0; in >> std::hex >> byte;) bytes.push_back(static_cast<uint8_t>(byte));
  return bytes;
}

inline Bytes ToBytes(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

template <typename Archivable>
Bytes ArchiveOf(const Archivable& object) {
  ByteWriter out;
  EXPECT_TRUE(object.Write(out));
  return out.Take();
}

// Whether the archive was accepted, to its last byte.
template <typename Archivable>
bool ReadInto(Archivable& object, std::span<const uint8_t> archive) {
  ByteReader in(archive);
  return object.Read(in) && in.AtEnd();
}

// Numbers of every width and sign.
inline int32_t AnyNumber(std::mt19937& random) {
  const auto bits = static_cast<int32_t>(random());
  // The shift keeps the sign: by 0 it leaves all 32 bits, by 31 only 0 or -1.
  return bits >> random() % 32;
}

inline void Fill(RecordBlock& block, const std::vector<TickEntry>& entries) {
  // A failed ASSERT_NE leaves only Fill; the test that called it goes on.
  for (const TickEntry& entry : entries) ASSERT_NE(block.Append(entry), RecordBlock::kNoRow);
}

inline std::vector<TickEntry> EntriesOf(const RecordBlock& block) {
  std::vector<TickEntry> entries;
  for (int32_t row = 0; row < block.GetCount(); ++row) entries.push_back(block.GetEntry(row));
  return entries;
}

// GoogleTest finds this by argument lookup. The unary plus prints narrow fields as numbers, not
// characters.
inline void PrintTo(const TickEntry& entry, std::ostream* out) {
  *out << entry.Time << ':' << +entry.Seconds << " flags " << entry.Flags << " price " << entry.Price << '/'
       << +entry.PriceType << " size " << entry.Size << " exchange " << entry.Exchange << " indicator "
       << entry.Indicator;
}

}  // namespace velmora
