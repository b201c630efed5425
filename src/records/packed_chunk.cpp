/*
 * Packs integers of one bit width back to back into a byte vector, so value i begins at bit i
 * times the width, and converts such runs to and from their archive form. Growth passes through
 * Resize() to ResizeData(), which reserves the storage. A change of width is made on a second
 * chunk that is moved in once complete. Bits behind the last value must be 0 before the count
 * grows, because new values are read straight from them.
 */
#include "records/packed_chunk.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "foundation/numbers.h"
#include "records/bit_stream.h"

namespace velmora {
namespace {

// The first byte of the archive.
constexpr uint8_t kImplicitFlag = 0x80;
constexpr uint8_t kSignedFlag = 0x40;
constexpr uint8_t kCountWidthMask = 0x0F;

constexpr uint32_t kMaxCount = std::numeric_limits<int32_t>::max();
constexpr uint64_t kMaxDataBytes = 1 << 30;
constexpr uint32_t kImplicitByteSize = 4;
constexpr uint32_t kHeaderByteSize = 3;
constexpr uint32_t kBulkSpareBits = 1440;

uint8_t CountWidthFor(uint32_t count) {
  if (count <= std::numeric_limits<uint8_t>::max()) return 1;
  return count <= std::numeric_limits<uint16_t>::max() ? 2 : 4;
}

// The answer is in values, not bits: a bulk append to 12-bit fields asks for 1440 / 12 = 120, and
// an empty chunk of 3-bit fields starts with 8 / 3 = 2.
uint8_t SpareFor(uint32_t bits, uint32_t count, Reserve reserve) {
  if (reserve == Reserve::kBulk) return static_cast<uint8_t>(kBulkSpareBits / bits);
  if (count == 0) return static_cast<uint8_t>(8 / bits);
  return count > 8 ? 4 : 1;
}

void WriteCount(ByteWriter& out, uint8_t width, uint32_t count) {
  for (uint8_t i = 0; i < width; ++i) out.U8(static_cast<uint8_t>(count >> (8 * i)));
}

uint32_t ReadCount(ByteReader& in, uint8_t width) {
  if (width != 1 && width != 2 && width != 4) in.Fail();
  const uint32_t count = width == 1 ? in.U8() : width == 2 ? in.U16() : in.U32();
  if (count > kMaxArchivedCount) in.Fail();
  return count;
}

}  // namespace

bool PackedChunk::Alloc(uint32_t bits, uint32_t count, bool is_signed, Reserve reserve) {
  if (bits == 0 || bits > kMaxFieldWidth || count > kMaxCount) return false;
  PackedChunk fresh;
  fresh.bits_ = static_cast<uint8_t>(bits);
  fresh.signed_ = is_signed;
  fresh.count_width_ = CountWidthFor(count);
  if (!fresh.ResizeData(count, SpareFor(bits, count, reserve))) return false;
  *this = std::move(fresh);
  return true;
}

uint32_t PackedChunk::GetUnsigned(uint32_t index) const {
  return index < count_ ? ReadBits(data_.data(), BitOf(index), bits_) : 0;
}

int32_t PackedChunk::GetSigned(uint32_t index) const {
  const uint32_t field = GetUnsigned(index);
  return signed_ ? SignExtend(field, bits_) : static_cast<int32_t>(field);
}

bool PackedChunk::Set(uint32_t index, uint32_t value, Reserve reserve) {
  // The range test comes first so that index + 1 cannot wrap. An implicit chunk merely grows its
  // count here, since a width of 0 keeps no bit of the value; Store() widens it first for anything
  // but 0.
  if (index >= kMaxCount || (index >= count_ && !Resize(index + 1, reserve))) return false;
  WriteBits(data_.data(), BitOf(index), bits_, value);
  return true;
}

bool PackedChunk::Store(uint32_t index, int32_t value, Reserve reserve) {
  return (CanHold(value) || WidenFor(value, reserve)) && Set(index, static_cast<uint32_t>(value), reserve);
}

bool PackedChunk::Resize(uint32_t count, Reserve reserve) {
  if (count > kMaxCount) return false;
  if (count <= count_) {
    Truncate(count);
    return true;
  }
  if (IsImplicit()) {
    count_ = count;
    return true;
  }
  const uint32_t room = count_ + spare_;
  // While the spare lasts, room is only shifted: 10 values with 4 spare, resized to 12, leave 2. A
  // count that needs more bytes in the archive, as from 255 to 256, takes the other path, which
  // renews count_width_.
  if (count <= room && CountWidthFor(count) <= count_width_) return ResizeData(count, room - count);
  if (!ResizeData(count, SpareFor(bits_, count, reserve))) return false;
  count_width_ = CountWidthFor(count);
  return true;
}

void PackedChunk::Truncate(uint32_t count) {
  if (count >= count_) return;
  spare_ = static_cast<uint8_t>(spare_ + count_ - count);
  count_ = count;
  data_.resize(static_cast<size_t>(BytesForBits(BitOf(count))));
  ClearPadding();
}

bool PackedChunk::ResizeData(uint32_t count, uint32_t spare) {
  const uint64_t bytes = BytesForBits(BitOf(count));
  const uint64_t wanted = bytes + BytesForBits(BitOf(spare));
  if (wanted > kMaxDataBytes) return false;
  try {
    // Running out of memory can happen only here, before any change, as the resize below stays
    // within the capacity. With 100 bytes in use, a request for 103 reserves 150.
    if (wanted > data_.capacity()) data_.reserve(std::max(static_cast<size_t>(wanted), data_.size() / 2 * 3));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Has to run while count_ still tells where the old values end.
  ClearPadding();
  data_.resize(static_cast<size_t>(bytes));
  count_ = count;
  spare_ = static_cast<uint8_t>(spare);
  return true;
}

// An archive, or a dropped value, may have left bits behind the last value.
void PackedChunk::ClearPadding() {
  const uint64_t end = BitOf(count_);
  // Three 5-bit values end at bit 15 of 2 bytes, which leaves one bit to clear.
  WriteBits(data_.data(), end, static_cast<uint32_t>(uint64_t{8} * data_.size() - end), 0);
}

bool PackedChunk::SetWidth(uint32_t bits, bool is_signed, Reserve reserve) {
  PackedChunk repacked;
  if (!repacked.Alloc(bits, count_, is_signed, reserve)) return false;
  if (!IsImplicit()) {
    for (uint32_t i = 0; i < count_; ++i) {
      // Reading through GetSigned() carries the sign into a wider field: -3 is 1101 in 4 signed
      // bits and becomes 111101 in 6.
      WriteBits(repacked.data_.data(), repacked.BitOf(i), bits, static_cast<uint32_t>(GetSigned(i)));
    }
  }
  *this = std::move(repacked);
  return true;
}

bool PackedChunk::Insert(uint32_t index) {
  if (index > count_ || !Resize(count_ + 1)) return false;
  if (IsImplicit()) return true;
  // Works from the back, so that each value is read before its place is overwritten: inserting at
  // 1 turns 5 6 7 into 5 0 6 7.
  for (uint32_t i = count_ - 1; i > index; --i) WriteBits(data_.data(), BitOf(i), bits_, GetUnsigned(i - 1));
  WriteBits(data_.data(), BitOf(index), bits_, 0);
  count_width_ = CountWidthFor(count_);
  return true;
}

bool PackedChunk::Remove(uint32_t index) {
  if (index >= count_) return false;
  if (!IsImplicit()) {
    for (uint32_t i = index; i + 1 < count_; ++i) WriteBits(data_.data(), BitOf(i), bits_, GetUnsigned(i + 1));
  }
  Truncate(count_ - 1);
  count_width_ = CountWidthFor(count_);
  return true;
}

void PackedChunk::Compact() {
  if (BitOf(spare_) > 8) spare_ = 0;
  if (data_.capacity() <= data_.size() + 1) return;
  try {
    data_ = EVector<uint8_t>(data_.begin(), data_.end());
  } catch (const std::bad_alloc&) {
    // The roomier storage serves as well.
  }
}

bool PackedChunk::Fits(uint32_t value) const {
  // At full width the shift below would be by 32, which is undefined.
  if (bits_ == kMaxFieldWidth) return value != std::numeric_limits<uint32_t>::max();
  return value >> bits_ == 0;
}

bool PackedChunk::CanHold(int32_t value) const {
  if (!signed_) return value >= 0 && Fits(static_cast<uint32_t>(value));
  // One bit goes to the sign, so 4 bits take -7 to 7: the magnitude of -8 still has a bit left
  // after the shift by 3.
  return bits_ >= 2 && Magnitude(value) >> (bits_ - 1) == 0;
}

bool PackedChunk::WidenFor(int32_t value, Reserve reserve) {
  const bool is_signed = signed_ || value < 0;
  const uint32_t for_value = BitsNeeded(Magnitude(value)) + (is_signed ? 1 : 0);
  // Turning signed costs the stored values a bit as well. An unsigned 4-bit chunk that gets -3
  // needs 3 bits for it but 5 for a stored 15, so it becomes 5 bits signed.
  const uint32_t for_stored = Bits() + (is_signed != signed_ ? 1 : 0);
  const uint32_t bits = std::min(std::max(for_value, for_stored), kMaxFieldWidth);
  return (bits == bits_ && is_signed == signed_) || SetWidth(bits, is_signed, reserve);
}

uint32_t PackedChunk::ByteSize() const {
  return IsImplicit() ? kImplicitByteSize : kHeaderByteSize + count_width_ + static_cast<uint32_t>(data_.size());
}

bool PackedChunk::Write(ByteWriter& out) const {
  if (count_ > kMaxArchivedCount) return false;
  // Readers refuse storage without values, so that goes out as an implicit chunk too.
  if (IsImplicit() || count_ == 0) {
    // 300 zeros go out as 82 2C 01: the flag with the count width, then the count, lowest byte
    // first.
    out.U8(kImplicitFlag | CountWidthFor(count_));
    WriteCount(out, CountWidthFor(count_), count_);
  } else {
    out.U8(signed_ ? kSignedFlag | count_width_ : count_width_).U8(bits_);
    WriteCount(out, count_width_, count_);
    out.Bytes(data_);
  }
  return out.ok();
}

bool PackedChunk::Read(ByteReader& in) {
  const uint8_t form = in.U8();
  if ((form & kImplicitFlag) != 0) {
    const uint32_t count = ReadCount(in, static_cast<uint8_t>(form & ~kImplicitFlag));
    if (!in.ok()) return false;
    Free();
    count_ = count;
    return true;
  }
  const uint8_t bits = in.U8();
  const uint32_t count = ReadCount(in, form & kCountWidthMask);
  return count > 0 && ReadData(in, bits, count, (form & kSignedFlag) != 0);
}

bool PackedChunk::ReadData(ByteReader& in, uint8_t bits, uint32_t count, bool is_signed) {
  const uint64_t size = BytesForBits(uint64_t{bits} * count);
  // The size is compared with what is left to read before anything is allocated, so a short
  // message cannot claim a large chunk. This is also where a failure in ReadCount() is noticed,
  // and Alloc() refuses a width of 0 or above 32.
  if (!in.ok() || size > in.remaining() || !Alloc(bits, count, is_signed)) return false;
  std::ranges::copy(in.Bytes(static_cast<size_t>(size)), data_.begin());
  return true;
}

}  // namespace velmora
