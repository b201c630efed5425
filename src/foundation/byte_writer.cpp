#include "foundation/byte_writer.h"

#include <algorithm>
#include <utility>

#include "foundation/text.h"

namespace velmora {
namespace {

void StoreLittleEndian(std::span<uint8_t> field, uint64_t value) {
  for (uint8_t& byte : field) {
    byte = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace

std::vector<uint8_t> ByteWriter::Take() {
  if (in_place_) own_.assign(buffer_.data(), buffer_.data() + size_);
  size_ = 0;
  ok_ = true;
  return std::exchange(own_, {});
}

ByteWriter& ByteWriter::Bytes(std::span<const uint8_t> bytes) {
  const auto field = Extend(bytes.size());
  std::copy_n(bytes.begin(), field.size(), field.begin());
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
  std::ranges::fill(Extend(count), 0);
  return *this;
}

ByteWriter& ByteWriter::Text(std::string_view text) { return Bytes(AsBytes(text)); }

ByteWriter& ByteWriter::CountedText8(std::string_view text) {
  if (text.size() > UINT8_MAX) ok_ = false;
  return U8(static_cast<uint8_t>(text.size())).Text(text);
}

ByteWriter& ByteWriter::CountedText16(std::string_view text) {
  if (text.size() > UINT16_MAX) ok_ = false;
  return U16(static_cast<uint16_t>(text.size())).Text(text);
}

ByteWriter& ByteWriter::FixedText(std::string_view text, size_t size) {
  if (size == 0) return *this;
  text = text.substr(0, size - 1);
  return Text(text).Zeros(size - text.size());
}

std::span<uint8_t> ByteWriter::Extend(size_t count) {
  const size_t limit = in_place_ ? buffer_.size() : own_.max_size();
  if (count > limit - size_) ok_ = false;
  if (!ok_) return {};
  if (!in_place_) own_.resize(size_ + count);
  size_ += count;
  return storage().subspan(size_ - count, count);
}

ByteWriter& ByteWriter::Unsigned(uint64_t value, size_t width) {
  StoreLittleEndian(Extend(width), value);
  return *this;
}

void ByteWriter::Patch(size_t offset, uint32_t value, size_t width) {
  if (offset > size_ || width > size_ - offset) ok_ = false;
  if (ok_) StoreLittleEndian(storage().subspan(offset, width), value);
}

}  // namespace velmora
