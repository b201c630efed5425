#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/grow_array.h"
#include "foundation/memory.h"
#include "foundation/read_write_lock.h"

namespace velmora {

class ByteReader;

// Interns texts as dense ids. Id 0 is the empty text and also stands for "absent" and "failed"; an operation that
// fails changes nothing. Texts end at their first zero byte. Any thread may call; lookups run side by side.
class StringDictionary {
 public:
  static constexpr int32_t kDefaultCapacity = 1001;

  // Ready for use. The capacity is only the number of ids to make room for at first.
  explicit StringDictionary(int32_t capacity = kDefaultCapacity) { Init(capacity); }
  void Init(int32_t capacity);

  // The text's id. An absent text is added if `add` is set: under `wanted_id` when that is not 0 (refused when it is
  // taken), else under the id freed last, else under the next one.
  uint32_t FindOrAdd(std::string_view text, bool add = true, bool* added = nullptr, uint32_t wanted_id = 0);
  uint32_t Find(std::string_view text) const;
  uint32_t AddWithId(std::string_view text, bool* added, uint32_t wanted_id);

  // Empty for an id without a text. Terminated, and valid until the id is removed, renamed or cleared.
  std::string_view GetText(uint32_t id) const;
  // One above the highest id given out; 1 while the dictionary is empty.
  uint32_t next_id() const;

  void Remove(uint32_t id);
  // False when the id has no text, or the new text is another id's.
  [[nodiscard]] bool Rename(uint32_t id, std::string_view text);
  void Clear();

  // Names the file of Save and Load.
  void SetPath(std::string_view path);
  // Appends the new ids where that is enough, else rewrites the file. Texts are cut to 255 bytes.
  [[nodiscard]] bool Save();
  // Adds the file's texts under their ids. A missing file counts as an empty one; of a damaged one, what came before
  // the damage stays.
  [[nodiscard]] bool Load();

  static uint32_t Hash(std::string_view text);

 private:
  struct Entry {
    OwnedText text;
    uint32_t hash = 0;
    uint32_t next_in_bucket = 0;
  };

  // All of these need the lock.
  uint32_t NextId() const;
  bool HasText(uint32_t id) const;
  std::string_view TextOf(uint32_t id) const;
  uint32_t Lookup(std::string_view text) const;
  uint32_t Insert(std::string_view text, uint32_t wanted_id);
  bool MakeRoomFor(uint32_t id);
  void Rehash(size_t bucket_count);
  void Place(uint32_t id, OwnedText text);
  void Link(uint32_t id);
  void Unlink(uint32_t id);
  bool WriteFile(bool append) const;
  bool ReadFile(ByteReader in);
  bool LoadRecord(uint32_t id, std::string_view text);

  mutable ReadWriteLock lock_;
  GrowArray<Entry> entries_;      // by id
  GrowArray<uint32_t> buckets_;   // the first id of each chain
  GrowArray<uint32_t> free_ids_;  // the one freed last at the end
  size_t first_bucket_count_ = 1;
  EString path_;
  uint32_t ids_in_file_ = 0;  // the file holds exactly the ids below this; 0 when it has to be rewritten
};

// Every request text and output-field name. Built before and destroyed after the library's other static objects.
StringDictionary& GlobalDictionary();

}  // namespace velmora
