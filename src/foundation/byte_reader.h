#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmora {

// Reads little-endian values from bytes that it does not own; the views it returns point into those bytes.
// A read that would pass the end fails the reader for good: that read and all later ones give zero or nothing.
// So a parser reads all its fields and asks ok() once.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool ok() const { return ok_; }
  // For a parser that finds a value it cannot accept.
  void Fail() {
    ok_ = false;
    position_ = bytes_.size();
  }

  // A failed reader is at its end, so a loop on AtEnd() always stops.
  bool AtEnd() const { return remaining() == 0; }
  size_t remaining() const { return bytes_.size() - position_; }
  size_t position() const { return position_; }

  uint8_t U8() { return Unsigned<uint8_t>(); }
  uint16_t U16() { return Unsigned<uint16_t>(); }
  uint32_t U32() { return Unsigned<uint32_t>(); }
  uint64_t U64() { return Unsigned<uint64_t>(); }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }

  std::span<const uint8_t> Bytes(size_t count) {
    if (count > remaining()) {
      Fail();
      return {};
    }
    position_ += count;
    return bytes_.subspan(position_ - count, count);
  }
  void Skip(size_t count) { Bytes(count); }

  // Takes all that is left.
  std::span<const uint8_t> Rest() { return Bytes(remaining()); }
  // All that is left, without taking it.
  std::span<const uint8_t> Peek() const { return bytes_.subspan(position_); }

  // Exactly `length` characters.
  std::string_view Text(size_t length) {
    const auto bytes = Bytes(length);
    if (bytes.empty()) return "";
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
  // Characters behind a u8 or a u16 length.
  std::string_view CountedText8() { return Text(U8()); }
  std::string_view CountedText16() { return Text(U16()); }
  // Characters up to a zero byte, which is taken too. Fails without one.
  std::string_view TerminatedText() {
    const auto rest = Peek();
    const auto length = static_cast<size_t>(std::ranges::find(rest, 0) - rest.begin());
    return FixedText(length + 1);
  }
  // A field of `size` bytes whose text ends at the first zero byte, if there is one.
  std::string_view FixedText(size_t size) {
    const std::string_view field = Text(size);
    return field.substr(0, field.find('\0'));
  }

 private:
  template <typename T>
  T Unsigned() {
    const auto bytes = Bytes(sizeof(T));
    if (bytes.empty()) return 0;
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    return value;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace velmora
