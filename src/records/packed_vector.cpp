/*
 * Gives a PackedChunk a compact archive form: a byte for width and sign flag, two for the count,
 * then the packed bytes. Set(), SetWidth() and Read() check the limits before they change the
 * values, so the count fits its two bytes in Write().
 */
#include "records/packed_vector.h"

#include <utility>

#include "records/bit_stream.h"

namespace velmora {
namespace {

constexpr uint8_t kSignedFlag = 0x80;
constexpr uint64_t kLimit = 0xFFFF;

// At 32 bits, 16383 values take 65532 bytes and pass; one more makes 65536 and does not.
bool IsSmallEnough(uint32_t bits, uint64_t count) { return count <= kLimit && BytesForBits(bits * count) <= kLimit; }

}  // namespace

bool PackedVector::Set(uint32_t index, uint32_t value) {
  return IsSmallEnough(Bits(), uint64_t{index} + 1) && values_.Set(index, value);
}

bool PackedVector::SetWidth(uint32_t bits, bool is_signed) {
  return IsSmallEnough(bits, Count()) && values_.SetWidth(bits, is_signed);
}

bool PackedVector::Write(ByteWriter& out) const {
  out.U8(static_cast<uint8_t>(Bits() | (values_.IsSigned() ? kSignedFlag : 0))).U16(static_cast<uint16_t>(Count()));
  return out.Bytes(values_.data()).ok();
}

bool PackedVector::Read(ByteReader& in) {
  const uint8_t form = in.U8();
  const auto bits = static_cast<uint8_t>(form & ~kSignedFlag);
  const uint32_t count = in.U16();
  if (!in.ok() || !IsSmallEnough(bits, count)) return false;
  PackedChunk values;
  // Without a width no bytes follow, just a count of zeros.
  if (bits == 0 ? !values.Resize(count) : !values.ReadData(in, bits, count, (form & kSignedFlag) != 0)) return false;
  values_ = std::move(values);
  return true;
}

}  // namespace velmora
