#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "foundation/memory.h"
#include "records/volume/volume_file.h"

namespace velmora {

enum class IndexWord : uint32_t {
  kOldest = 0,     // The address of the key's oldest block.
  kNewest = 1,     // The address of its newest block.
  kOldestEnd = 2,  // dwTimeZ of the oldest block.
};

// The ".EIX" file: three words for each key, all 0 for a key without blocks. Entry 0 is no key: it points to the saved
// free list.
class IndexFile : public VolumeFile {
 public:
  uint32_t count() const { return header_.count; }

  // 0 for a key beyond the count; nothing when the file cannot be read.
  std::optional<uint32_t> GetIndexWord(uint32_t key, IndexWord word) const;
  // From memory.
  uint32_t newest(uint32_t key) const { return key < newest_.size() ? newest_[key] : 0; }

  // Both extend the index to the key.
  [[nodiscard]] bool SetIndexWord(uint32_t key, IndexWord word, uint32_t value) { return SetWords(key, word, {value}); }
  [[nodiscard]] bool SetEntry(uint32_t key, uint32_t oldest, uint32_t newest, uint32_t oldest_end) {
    return SetWords(key, IndexWord::kOldest, {oldest, newest, oldest_end});
  }
  [[nodiscard]] bool ClearEntry(uint32_t key) { return SetEntry(key, 0, 0, 0); }

  // After ReadHeader(). Entries that were added since the header was last written are counted in.
  [[nodiscard]] bool LoadNewest();
  // Empties the file, down to the header's magic.
  [[nodiscard]] bool Erase();

 private:
  bool SetWords(uint32_t key, IndexWord first, std::initializer_list<uint32_t> values);
  bool ExtendTo(uint32_t key);

  EVector<uint32_t> newest_;  // By key.
};

}  // namespace velmora
