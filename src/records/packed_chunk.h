#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/memory.h"

namespace velmora {

// The most values of a chunk, or rows of a column, that an archive may hold. A run of zeros costs five bytes however
// long it is, so without a limit a tiny message could make us fill or walk gigabytes.
inline constexpr uint32_t kMaxArchivedCount = 1 << 24;

// How much room for further values new storage gets at least. Bulk appends ask for more and Compact() afterwards.
enum class Reserve : uint8_t { kNormal, kBulk };

// A run of integers of one bit width. An implicit chunk has no width and no storage: it is just a count of zeros.
// An operation that fails, for lack of memory or over a bad argument, leaves the chunk as it was.
class PackedChunk {
 public:
  // Replaces the content by `count` zeros of 1 to 32 bits.
  [[nodiscard]] bool Alloc(uint32_t bits, uint32_t count, bool is_signed, Reserve reserve = Reserve::kNormal);
  void Free() { *this = PackedChunk(); }

  uint32_t Count() const { return count_; }
  uint32_t Bits() const { return bits_; }
  bool IsImplicit() const { return bits_ == 0; }
  bool IsSigned() const { return signed_; }

  // Both answer 0 beyond the count.
  uint32_t GetUnsigned(uint32_t index) const;
  int32_t GetSigned(uint32_t index) const;

  // Stores the low Bits() bits of the value, growing the count to reach the index.
  [[nodiscard]] bool Set(uint32_t index, uint32_t value, Reserve reserve = Reserve::kNormal);
  // The same after widening the chunk, where needed, so that GetSigned() gives the value back.
  [[nodiscard]] bool Store(uint32_t index, int32_t value, Reserve reserve = Reserve::kNormal);

  // New values are 0. Shrinking cannot fail.
  [[nodiscard]] bool Resize(uint32_t count, Reserve reserve = Reserve::kNormal);
  void Truncate(uint32_t count);
  [[nodiscard]] bool SetWidth(uint32_t bits, bool is_signed, Reserve reserve = Reserve::kNormal);
  // Inserts a 0.
  [[nodiscard]] bool Insert(uint32_t index);
  [[nodiscard]] bool Remove(uint32_t index);
  void Compact();

  // These decide the widths in archives. Deliberately strict: neither accepts 0xFFFFFFFF as an unsigned value, nor the
  // most negative value of a width.
  bool Fits(uint32_t value) const;
  bool CanHold(int32_t value) const;
  [[nodiscard]] bool WidenFor(int32_t value, Reserve reserve = Reserve::kNormal);

  // What the columns weigh when they decide to split, so it must stay as it is although it overstates the archive.
  uint32_t ByteSize() const;

  [[nodiscard]] bool Write(ByteWriter& out) const;
  [[nodiscard]] bool Read(ByteReader& in);

  // The packed values alone, for forms with another header.
  std::span<const uint8_t> data() const { return data_; }
  [[nodiscard]] bool ReadData(ByteReader& in, uint8_t bits, uint32_t count, bool is_signed);

 private:
  uint64_t BitOf(uint32_t index) const { return uint64_t{bits_} * index; }
  bool ResizeData(uint32_t count, uint32_t spare);
  void ClearPadding();

  // Its capacity grows geometrically, whatever spare_ says.
  EVector<uint8_t> data_;
  uint32_t count_ = 0;
  uint8_t bits_ = 0;
  bool signed_ = false;
  uint8_t count_width_ = 1;  // Bytes that the count takes in the archive; chosen anew when spare_ runs out.
  uint8_t spare_ = 0;        // Further values that the storage is sure to have room for.
};

}  // namespace velmora
