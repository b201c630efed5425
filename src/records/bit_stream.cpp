/*
 * Moves fields of up to 32 bits in and out of byte buffers at any bit position. ReadBits and
 * WriteBits load the bytes around a field as one number and mask the field out. They check no
 * bounds: BitReader tests the length first, and BitWriter grows its buffer first.
 */
#include "records/bit_stream.h"

namespace velmora {
namespace {

// Where a field lies in the (at most five) bytes it spans, taken as one big-endian number.
struct Window {
  // Position 6 with width 5 spans 2 bytes, with shift 16 - 6 - 5 = 5 and mask 0x3E0.
  Window(uint64_t position, uint32_t width)
      : first_byte(static_cast<size_t>(position / 8)),
        byte_count(static_cast<uint32_t>(BytesForBits(position % 8 + width))),
        shift(8 * byte_count - static_cast<uint32_t>(position % 8) - width),
        mask(((uint64_t{1} << width) - 1) << shift) {}

  uint64_t Load(const uint8_t* buffer) const {
    uint64_t bits = 0;
    for (uint32_t i = 0; i < byte_count; ++i) bits = bits << 8 | buffer[first_byte + i];
    return bits;
  }

  void Store(uint8_t* buffer, uint64_t bits) const {
    for (uint32_t i = byte_count; i-- > 0; bits >>= 8) buffer[first_byte + i] = static_cast<uint8_t>(bits);
  }

  size_t first_byte;
  uint32_t byte_count;
  uint32_t shift;
  uint64_t mask;
};

}  // namespace

uint32_t ReadBits(const uint8_t* buffer, uint64_t position, uint32_t width) {
  if (width == 0) return 0;
  const Window window(position, width);
  return static_cast<uint32_t>((window.Load(buffer) & window.mask) >> window.shift);
}

void WriteBits(uint8_t* buffer, uint64_t position, uint32_t width, uint32_t value) {
  if (width == 0) return;
  const Window window(position, width);
  // Keeps the neighbouring bits and drops value bits above the width.
  window.Store(buffer, (window.Load(buffer) & ~window.mask) | (uint64_t{value} << window.shift & window.mask));
}

uint32_t BitReader::Bits(uint32_t width) {
  if (width > BitsLeft()) {
    ok_ = false;
    // Leaves no bits, so later reads fail too.
    position_ = End();
    return 0;
  }
  const uint32_t value = ReadBits(bytes_.data(), position_, width);
  position_ += width;
  return value;
}

void BitWriter::Bits(uint32_t width, uint32_t value) {
  bytes_.resize(static_cast<size_t>(BytesForBits(position_ + width)));
  WriteBits(bytes_.data(), position_, width, value);
  position_ += width;
}

}  // namespace velmora
