#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velmora {

// Writes little-endian values, either into a buffer of its own that grows or in place into the caller's.
// What does not fit (the caller's buffer, a text's length field) fails the writer for good: nothing more is written.
class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::span<uint8_t> buffer) : in_place_(true), buffer_(buffer) {}

  [[nodiscard]] bool ok() const { return ok_; }
  size_t size() const { return size_; }
  // What has been written; valid until the next write.
  std::span<const uint8_t> bytes() const { return {in_place_ ? buffer_.data() : own_.data(), size_}; }
  // Hands over what has been written and starts afresh.
  std::vector<uint8_t> Take();

  ByteWriter& U8(uint8_t value) { return Unsigned(value, 1); }
  ByteWriter& U16(uint16_t value) { return Unsigned(value, 2); }
  ByteWriter& U32(uint32_t value) { return Unsigned(value, 4); }
  ByteWriter& U64(uint64_t value) { return Unsigned(value, 8); }
  ByteWriter& I8(int8_t value) { return U8(static_cast<uint8_t>(value)); }
  ByteWriter& I16(int16_t value) { return U16(static_cast<uint16_t>(value)); }
  ByteWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
  ByteWriter& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
  ByteWriter& F64(double value) { return U64(std::bit_cast<uint64_t>(value)); }

  ByteWriter& Bytes(std::span<const uint8_t> bytes);
  ByteWriter& Zeros(size_t count);

  // The characters alone.
  ByteWriter& Text(std::string_view text);
  // The characters behind a u8 or a u16 length.
  ByteWriter& CountedText8(std::string_view text);
  ByteWriter& CountedText16(std::string_view text);
  // The characters and a zero byte.
  ByteWriter& TerminatedText(std::string_view text) { return Text(text).U8(0); }
  // A field of `size` bytes: the text, cut to leave room for a terminator, then zeros.
  ByteWriter& FixedText(std::string_view text, size_t size);

  // Overwrites a value written earlier, such as a checksum that was not known then.
  void PatchU16(size_t offset, uint16_t value) { Patch(offset, value, 2); }

 private:
  // The next `count` bytes, or none when the writer has failed.
  std::span<uint8_t> Extend(size_t count);
  std::span<uint8_t> storage() { return in_place_ ? buffer_ : std::span<uint8_t>(own_); }
  ByteWriter& Unsigned(uint64_t value, size_t width);
  void Patch(size_t offset, uint32_t value, size_t width);

  bool in_place_ = false;
  bool ok_ = true;
  std::span<uint8_t> buffer_;
  std::vector<uint8_t> own_;
  size_t size_ = 0;
};

}  // namespace velmora
