/*
 * Reads and writes fixed-size index entries in place, and mirrors each key's newest address in
 * newest_, so that looking it up needs no I/O. SetWords makes the changes to entries: it extends
 * the index if need be, writes the file, and only then updates the mirror. LoadNewest rebuilds the
 * mirror and the count from the entries themselves.
 */
#include "records/volume/index_file.h"

#include <algorithm>
#include <array>
#include <new>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

constexpr uint32_t kGrowthStep = 16'384;
constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kEntriesPerRead = 512;

// The key is 64 bits wide because key * kEntrySize would overflow 32 bits for large keys.
constexpr uint64_t OffsetOf(uint64_t key, IndexWord word = IndexWord::kOldest) {
  return VolumeFile::kHeaderSize + key * kEntrySize + static_cast<uint32_t>(word) * sizeof(uint32_t);
}

}  // namespace

std::optional<uint32_t> IndexFile::GetIndexWord(uint32_t key, IndexWord word) const {
  if (key >= count()) return 0;
  std::array<uint8_t, sizeof(uint32_t)> bytes;
  if (!file_.ReadExactlyAt(OffsetOf(key, word), bytes)) return std::nullopt;
  return ByteReader(bytes).U32();
}

bool IndexFile::SetWords(uint32_t key, IndexWord first, std::initializer_list<uint32_t> values) {
  std::array<uint8_t, kEntrySize> buffer;
  ByteWriter out(buffer);
  for (const uint32_t value : values) out.U32(value);
  if (!ExtendTo(key) || !file_.WriteAt(OffsetOf(key, first), out.bytes())) return false;
  auto word = static_cast<uint32_t>(first);
  for (const uint32_t value : values) {
    // Only a write that covers the newest word touches the mirror; in SetEntry that is the second
    // value.
    if (IndexWord{word++} == IndexWord::kNewest) newest_[key] = value;
  }
  return true;
}

bool IndexFile::ExtendTo(uint32_t key) {
  if (key < count()) return true;
  if (!GrowFile(OffsetOf(uint64_t{key} + 1), kGrowthStep)) return false;
  try {
    newest_.resize(key + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Raised last, so a failed growth leaves the count matching newest_.
  header_.count = key + 1;
  return true;
}

bool IndexFile::LoadNewest() {
  // Scans all the allocated room, not just the header's count. With a count of 10 and an address
  // in entry 14, newest_ grows to 15 and the count follows.
  const uint32_t capacity = (header_.allocated - kHeaderSize) / kEntrySize;
  newest_.assign(count() <= capacity ? count() : 0, 0);
  std::array<uint8_t, kEntriesPerRead * kEntrySize> piece;
  for (uint32_t key = 0; key < capacity;) {
    const auto bytes = std::span(piece).first(std::min(kEntriesPerRead, capacity - key) * kEntrySize);
    if (!file_.ReadExactlyAt(OffsetOf(key), bytes)) return false;
    for (ByteReader in(bytes); !in.AtEnd(); ++key) {
      const uint32_t oldest = in.U32();
      const uint32_t newest = in.U32();
      in.Skip(sizeof(uint32_t));
      if (oldest == 0 && newest == 0) continue;
      if (key >= newest_.size()) newest_.resize(key + 1);
      newest_[key] = newest;
    }
  }
  header_.count = static_cast<uint32_t>(newest_.size());
  header_.used = static_cast<uint32_t>(OffsetOf(count()));
  return true;
}

bool IndexFile::Erase() {
  if (!file_.Resize(0)) return false;
  // The old header and mirror must be gone before ClearEntry, which then creates entry 0 afresh.
  header_ = {.magic = 0, .used = 0, .allocated = 0};
  newest_.clear();
  return ClearEntry(0);
}

}  // namespace velmora
