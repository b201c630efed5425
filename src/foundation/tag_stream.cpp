/*
 * Reads and writes numbers, texts and nested blocks through one file interface, backed by disk or
 * memory. A tagged group starts with a header giving its element kind and count; an untagged one
 * has none, so the reader must ask for the same kinds and counts in the order they were written.
 * Writes go through Append and reads through TakeBytes, both of which check `limit()` before
 * moving `position_`. A block's length is filled in when it ends, so blocks must be ended before
 * the file is replaced, which both Open methods see to.
 */
#include "foundation/tag_stream.h"

#include <array>

#include "foundation/grow_array.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr uint16_t kVersion = 1;
constexpr uint8_t kElementMask = 0x07;
constexpr uint8_t kCountFormMask = 0x18;
constexpr int kCountFormShift = 3;
// Indexed by the element bits of a header. Size 0 marks a kind that TakeGroup rejects.
constexpr std::array<uint32_t, 8> kElementSizes = {1, 2, 4, 4, 8, 0, 0, 0};
constexpr std::array<uint32_t, 4> kCountWidths = {0, 1, 2, 4};

void PutUnsigned(ByteWriter& out, uint32_t value, uint32_t width) {
  if (width == 1) out.U8(static_cast<uint8_t>(value));
  if (width == 2) out.U16(static_cast<uint16_t>(value));
  if (width == 4) out.U32(value);
}

// The low three bits hold the element, the next two the width of the count. 300 values of element
// 1 give the byte 1 | 2 << 3 = 17 and a two-byte count; a single value needs no count field.
void PutHeader(ByteWriter& out, uint8_t element_and_flags, uint32_t count) {
  const size_t form = count == 1 ? 0 : count <= UINT8_MAX ? 1 : count <= UINT16_MAX ? 2 : 3;
  out.U8(static_cast<uint8_t>((element_and_flags & ~kCountFormMask) | form << kCountFormShift));
  PutUnsigned(out, count, kCountWidths[form]);
}

class MemoryFile final : public OpenFile, public Pooled {
 public:
  std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) override {
    // Reading at or past the end yields 0 bytes, not a failure.
    if (offset >= bytes_.size()) return 0;
    const size_t count = std::min(bytes.size(), bytes_.size() - static_cast<size_t>(offset));
    std::copy_n(bytes_.begin() + offset, count, bytes.begin());
    return count;
  }

  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    if (offset + bytes.size() > bytes_.size() && !Resize(offset + bytes.size())) return false;
    std::ranges::copy(bytes, bytes_.begin() + offset);
    return true;
  }

  std::optional<uint64_t> Size() override { return bytes_.size(); }
  bool Resize(uint64_t size) override {
    return size <= INT32_MAX && bytes_.SetSize(static_cast<size_t>(size), kGrowth);
  }
  bool Flush() override { return true; }

 private:
  static constexpr int32_t kGrowth = 1024;

  ByteArray bytes_;
};

}  // namespace

bool TagStream::OpenFile(const std::string& path, bool write) {
  // Must come first: the pending lengths belong in the old file.
  EndAllBlocks();
  file_ = Files().Open(path, write ? OpenMode::kCreate : OpenMode::kRead);
  in_memory_ = false;
  Restart(write);
  return write ? Write(&kVersion, 1) : Read(&version_, 1) == 1;
}

bool TagStream::OpenMemory(bool write) {
  const bool complete = EndAllBlocks();
  // Reading keeps the memory file that was just written and starts again at its front; after a
  // disk file it starts with an empty one.
  if (write || !in_memory_) file_ = std::make_unique<MemoryFile>();
  in_memory_ = file_ != nullptr;
  Restart(write);
  return in_memory_ && (write || complete);
}

void TagStream::Restart(bool write) {
  writing_ = write;
  version_ = kVersion;
  position_ = 0;
  depth_ = 0;
  // Without a file the end is 0, which leaves no room to read or write.
  end_ = !file_ ? 0 : write ? UINT64_MAX : file_->Size().value_or(0);
}

uint32_t TagStream::BeginBlock(bool tagged, uint32_t size_hint) {
  std::optional<Block> block = writing_ ? WriteBlockHeader(tagged, size_hint) : ReadBlockHeader();
  if (!block) return 0;
  // EndBlock does not lower the counter, so a number is not used twice before Restart.
  block->depth = ++depth_;
  blocks_.push_back(*block);
  return depth_;
}

std::optional<TagStream::Block> TagStream::WriteBlockHeader(bool tagged, uint32_t size_hint) {
  const uint64_t header_start = position_;
  // A count of 1 would have no field to take the length.
  if (!WriteHeader(tagged ? kBlock | kTagged : kBlock, std::max(size_hint, uint32_t{2}))) return std::nullopt;
  // The hint fixes the width of the length field, and so the most the block can hold: up to 255
  // gives one byte and 255 bytes of content, 1000 gives two bytes and 65535.
  const auto width = static_cast<uint32_t>(position_ - header_start - 1);
  const uint64_t longest = (uint64_t{1} << (8 * width)) - 1;
  return Block{
      .tagged = tagged, .length_width = width, .start = position_, .limit = std::min(position_ + longest, limit())};
}

std::optional<TagStream::Block> TagStream::ReadBlockHeader() {
  const uint64_t header_start = position_;
  const Header header = ReadHeader();
  // Computed in 64 bits, since a 32-bit count times the element size could overflow.
  const uint64_t end = position_ + uint64_t{header.count} * header.element_size;
  if ((header.bits & kBlock) != 0 && end <= limit()) {
    return Block{.tagged = (header.bits & kTagged) != 0, .start = position_, .limit = end};
  }
  // Steps back, so that what is not a block can still be read as values.
  position_ = header_start;
  return std::nullopt;
}

// Ends blocks from the innermost outward up to the given one; 0 ends just the innermost. A number
// that matches no open block ends them all.
bool TagStream::EndBlock(uint32_t depth) {
  bool complete = true;
  while (!blocks_.empty()) {
    const Block block = blocks_.back();
    blocks_.pop_back();
    if (writing_) {
      complete &= WriteLength(block);
    } else {
      // Skips whatever the caller left unread.
      position_ = block.limit;
    }
    if (depth == 0 || depth == block.depth) break;
  }
  return complete;
}

bool TagStream::EndAllBlocks() { return blocks_.empty() || EndBlock(blocks_.front().depth); }

bool TagStream::WriteLength(const Block& block) {
  std::array<uint8_t, sizeof(uint32_t)> field{};
  ByteWriter out(field);
  PutUnsigned(out, static_cast<uint32_t>(position_ - block.start), block.length_width);
  // Overwrites the length field just before the content. `position_` stays at the end of the
  // block.
  return file_->WriteAt(block.start - block.length_width, out.bytes());
}

bool TagStream::WriteHeader(uint8_t element_and_flags, uint32_t count) {
  ByteWriter out;
  PutHeader(out, element_and_flags, count);
  return Append(out.bytes());
}

bool TagStream::WriteText(std::string_view text) {
  text = UpToTerminator(text);
  // The length includes the terminator and must fit 16 bits, so 65534 characters are the most.
  // "text" is stored as length 5 and five bytes.
  if (text.size() >= UINT16_MAX) return false;
  const auto length = static_cast<uint16_t>(text.size() + 1);
  ByteWriter out;
  PutGroupHeader(out, kInt16, 1);
  out.U16(length);
  PutGroupHeader(out, kByte, length);
  return Append(out.TerminatedText(text).bytes());
}

void TagStream::PutGroupHeader(ByteWriter& out, Element element, uint32_t count) const {
  if (tagged()) PutHeader(out, element, count);
}

void TagStream::PutElement(ByteWriter& out, Element element, double value) {
  if (element == kDouble) {
    out.F64(value);
  } else if (element == kFloat) {
    out.F32(static_cast<float>(value));
  } else {
    // Goes through a signed integer, because converting a negative double straight to unsigned is
    // undefined. -1 becomes 0xFF in one byte.
    PutUnsigned(out, static_cast<uint32_t>(static_cast<int64_t>(value)), kElementSizes[element]);
  }
}

bool TagStream::Append(std::span<const uint8_t> bytes) {
  // Comparing with the room left avoids overflow in a sum. A failed write does not move the
  // position.
  if (!file_ || !writing_ || bytes.size() > limit() - position_ || !file_->WriteAt(position_, bytes)) return false;
  position_ += bytes.size();
  return true;
}

TagStream::Header TagStream::ReadHeader() {
  const std::vector<uint8_t> first = TakeBytes(1);
  if (first.empty()) return {};
  const uint8_t bits = first.front();
  const uint32_t width = kCountWidths[(bits & kCountFormMask) >> kCountFormShift];
  const std::vector<uint8_t> field = TakeBytes(width);
  if (field.size() != width) {
    // A header cut short ends the reading here, so its remains are not taken for values.
    position_ = limit();
    return {};
  }
  ByteReader in(field);
  const uint32_t count = width == 0 ? 1 : width == 1 ? in.U8() : width == 2 ? in.U16() : in.U32();
  return {bits, count, kElementSizes[bits & kElementMask]};
}

std::string TagStream::ReadText() {
  uint16_t length = 0;
  Read(&length, 1);
  std::string text(length, '\0');
  if (length != 0) Read(text.data(), length);
  return std::string(UpToTerminator(text));
}

// All or nothing: a short read returns no bytes and leaves the position alone.
std::vector<uint8_t> TagStream::TakeBytes(uint64_t count) {
  if (writing_ || count == 0 || count > limit() - position_) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (file_->ReadAt(position_, bytes) != bytes.size()) return {};
  position_ += count;
  return bytes;
}

TagStream::Group TagStream::TakeGroup(Element wanted, uint32_t count) {
  if (writing_) return {};
  const uint64_t header_start = position_;
  const Header stored = tagged() ? ReadHeader() : Header{wanted, count, kElementSizes[wanted]};
  // A nested block is left for BeginBlock: the values that were to come before it are missing.
  if ((stored.bits & kBlock) != 0) position_ = header_start;
  if ((stored.bits & kBlock) != 0 || stored.element_size == 0) return {};

  // An overlong stored count is cut at the limit, and the division below keeps whole elements
  // only.
  const uint64_t end = std::min(position_ + uint64_t{stored.count} * stored.element_size, limit());
  const uint64_t taken = std::min<uint64_t>(count, (end - position_) / stored.element_size);
  Group group{static_cast<Element>(stored.bits & kElementMask), TakeBytes(taken * stored.element_size)};
  // Moves past the whole stored group, even when fewer values were wanted: asking for 4 of 10
  // two-byte values takes 8 bytes and advances 20.
  position_ = end;
  return group;
}

double TagStream::TakeElement(ByteReader& in, Element element, bool is_signed) {
  switch (element) {
    case kByte:
      return is_signed ? in.I8() : in.U8();
    case kInt16:
      return is_signed ? in.I16() : in.U16();
    case kInt32:
      // Both branches are widened to 64 bits; otherwise the common type would be unsigned and -5
      // would come out as 4294967291. A double holds every 32-bit integer exactly.
      return is_signed ? int64_t{in.I32()} : int64_t{in.U32()};
    case kFloat:
      return in.F32();
    default:
      return in.F64();
  }
}

// Writes to `path`, then reads back in the same order. 7.5 and 8.25 are exact in binary, so they
// can be compared with ==.
bool TagStream::SelfTest(const std::string& path) {
  constexpr std::string_view kText = "text";
  const auto each_kind = [](auto step) {
    return step(int8_t{-1}) && step(uint8_t{2}) && step(int16_t{-3}) && step(uint16_t{4}) && step(int32_t{-5}) &&
           step(uint32_t{6}) && step(7.5f) && step(8.25);
  };
  TagStream stream;
  const auto write = [&](auto value) { return stream.Write(&value, 1); };
  const auto read_back = [&](auto expected) {
    decltype(expected) value{};
    return stream.Read(&value, 1) == 1 && value == expected;
  };
  return stream.OpenFile(path, true) && each_kind(write) && stream.WriteText(kText) && stream.OpenFile(path, false) &&
         each_kind(read_back) && stream.ReadText() == kText;
}

}  // namespace velmora
