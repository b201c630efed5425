#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Every packed form numbers the bits of a byte from its most significant one, writes each value most significant bit
// first and never aligns. A field is 0 to 32 bits wide.

namespace velmora {

inline constexpr uint32_t kMaxFieldWidth = 32;

// The number of significant bits, but 1 for 0.
constexpr uint32_t BitsNeeded(uint32_t value) { return static_cast<uint32_t>(std::bit_width(value | 1)); }

constexpr uint64_t BytesForBits(uint64_t bits) { return (bits + 7) / 8; }

// Takes the low `width` bits (at least 1) as a two's complement number.
constexpr int32_t SignExtend(uint32_t field, uint32_t width) {
  return static_cast<int32_t>(field << (kMaxFieldWidth - width)) >> (kMaxFieldWidth - width);
}

// These two touch only the bytes that the field spans, and trust the caller that those exist.
uint32_t ReadBits(const uint8_t* buffer, uint64_t position, uint32_t width);
void WriteBits(uint8_t* buffer, uint64_t position, uint32_t width, uint32_t value);

// Reads fields from bytes that came from outside. A read past the end gives 0 and fails the reader for good, so a
// parser may read on and ask ok() once.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes, uint64_t position = 0)
      : bytes_(bytes), position_(std::min(position, End())), ok_(position <= End()) {}

  uint32_t Bits(uint32_t width);
  bool Bit() { return Bits(1) != 0; }

  bool ok() const { return ok_; }
  uint64_t position() const { return position_; }
  uint64_t BitsLeft() const { return End() - position_; }

 private:
  uint64_t End() const { return uint64_t{8} * bytes_.size(); }

  std::span<const uint8_t> bytes_;
  uint64_t position_;
  bool ok_;
};

// Appends fields to a growing buffer, whose last byte is padded with zeros.
class BitWriter {
 public:
  // Writes the low `width` bits of the value.
  void Bits(uint32_t width, uint32_t value);
  void Bit(bool set) { Bits(1, set ? 1 : 0); }

  uint64_t position() const { return position_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  std::vector<uint8_t> Take() && { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t position_ = 0;
};

}  // namespace velmora
