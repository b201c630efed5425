#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/memory.h"
#include "foundation/numbers.h"
#include "platform/file_system.h"

namespace velmora {

template <typename T>
concept StreamValue =
    (std::integral<T> && sizeof(T) <= 4 && !std::same_as<T, bool>) || std::same_as<T, float> || std::same_as<T, double>;

// Writes or reads nested, length-prefixed blocks of values, in a file or in memory (see docs/files.md). In a tagged
// block each group of values says its type and count, so that a reader may want another type, fewer values or more.
// Outside any block values are raw, as in an untagged one. Not synchronised.
class TagStream {
 public:
  // The bits of a header byte that a caller chooses.
  enum Element : uint8_t { kByte, kInt16, kInt32, kFloat, kDouble };
  static constexpr uint8_t kTagged = 0x20;
  static constexpr uint8_t kBlock = 0x80;

  struct Header {
    uint8_t bits = 0;
    uint32_t count = 0;
    uint32_t element_size = 0;
  };

  TagStream() = default;
  TagStream(const TagStream&) = delete;
  TagStream& operator=(const TagStream&) = delete;
  ~TagStream() { EndAllBlocks(); }

  [[nodiscard]] bool OpenFile(const std::string& path, bool write);
  // Opened for reading, it starts over on what it last wrote to memory. Memory holds no version.
  [[nodiscard]] bool OpenMemory(bool write);
  uint16_t version() const { return version_; }

  // The block's depth (a count of the blocks begun so far), or 0 with nothing changed. A writer's hint fixes the width
  // of the length field, and so the most that the block can hold: 255 bytes, 65535 or 4 GiB. A reader needs neither.
  [[nodiscard]] uint32_t BeginBlock(bool tagged = false, uint32_t size_hint = 0);
  // Ends the innermost block, or all up to and including the one of this depth. A reader skips what it has not read.
  bool EndBlock(uint32_t depth = 0);

  // A write that would outgrow an open block is refused whole.
  template <StreamValue T>
  [[nodiscard]] bool Write(const T* values, uint32_t count);
  [[nodiscard]] bool WriteText(std::string_view text);
  [[nodiscard]] bool WriteHeader(uint8_t element_and_flags, uint32_t count);

  // Returns how many values the block supplied; the others get `fill`. The stream does not record whether an integer
  // was signed: it is widened as unsigned for an unsigned T only.
  template <StreamValue T>
  uint32_t Read(T* values, uint32_t count, std::type_identity_t<T> fill = 0);
  std::string ReadText();
  // All zero at the end of the block or the data.
  Header ReadHeader();

  // Whether one value of each kind, written to the file, comes back.
  [[nodiscard]] static bool SelfTest(const std::string& path = "STREAM.TST");

 private:
  struct Block {
    uint32_t depth = 0;
    bool tagged = false;
    uint32_t length_width = 0;
    uint64_t start = 0;  // of the content
    uint64_t limit = 0;  // that the content, or an enclosing block's, may not pass
  };
  struct Group {
    Element element = kByte;
    std::vector<uint8_t> bytes;  // whole elements
  };

  template <StreamValue T>
  static constexpr Element ElementOf() {
    if (std::floating_point<T>) return sizeof(T) == sizeof(float) ? kFloat : kDouble;
    return sizeof(T) == 1 ? kByte : sizeof(T) == 2 ? kInt16 : kInt32;
  }
  static void PutElement(ByteWriter& out, Element element, double value);
  static double TakeElement(ByteReader& in, Element element, bool is_signed);

  void Restart(bool write);
  bool EndAllBlocks();
  std::optional<Block> WriteBlockHeader(bool tagged, uint32_t size_hint);
  std::optional<Block> ReadBlockHeader();
  bool WriteLength(const Block& block);

  bool tagged() const { return !blocks_.empty() && blocks_.back().tagged; }
  uint64_t limit() const { return blocks_.empty() ? end_ : blocks_.back().limit; }
  void PutGroupHeader(ByteWriter& out, Element element, uint32_t count) const;
  bool Append(std::span<const uint8_t> bytes);
  // Nothing unless all of them lie within the block.
  std::vector<uint8_t> TakeBytes(uint64_t count);
  Group TakeGroup(Element wanted, uint32_t count);

  std::unique_ptr<velmora::OpenFile> file_;
  bool in_memory_ = false;
  bool writing_ = false;
  uint16_t version_ = 1;
  uint64_t position_ = 0;
  uint64_t end_ = 0;
  uint32_t depth_ = 0;
  EVector<Block> blocks_;  // the open ones, innermost last
};

// A double holds every kind of element exactly, so all of them pass through one.
template <StreamValue T>
bool TagStream::Write(const T* values, uint32_t count) {
  ByteWriter out;
  PutGroupHeader(out, ElementOf<T>(), count);
  for (const T value : std::span(values, count)) PutElement(out, ElementOf<T>(), value);
  return Append(out.bytes());
}

template <StreamValue T>
uint32_t TagStream::Read(T* values, uint32_t count, std::type_identity_t<T> fill) {
  const Group group = TakeGroup(ElementOf<T>(), count);
  uint32_t supplied = 0;
  for (ByteReader in(group.bytes); !in.AtEnd(); ++supplied) {
    const double value = TakeElement(in, group.element, std::is_signed_v<T>);
    if constexpr (std::integral<T>) {
      values[supplied] = static_cast<T>(SaturateTo<int64_t>(value));
    } else {
      values[supplied] = static_cast<T>(value);
    }
  }
  std::fill(values + supplied, values + count, fill);
  return supplied;
}

}  // namespace velmora
