#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/grow_array.h"
#include "foundation/memory.h"
#include "foundation/string_dictionary.h"

namespace velmora {

// Text keys with one value each: a dictionary gives the key's id, which indexes the values. Id 0, the empty key, never
// has a value. Any thread may call; the table's lock is taken before its dictionary's.
template <typename Value>
class KeyTable {
 public:
  // 0 for an absent key.
  uint32_t FindId(std::string_view key) const { return keys_.Find(key); }
  uint32_t next_id() const { return keys_.next_id(); }

  void Clear() {
    const std::lock_guard lock(mutex_);
    keys_.Clear();
    values_.RemoveAll();
  }

  // Makes several calls one step.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

 protected:
  KeyTable() = default;
  ~KeyTable() = default;

  // The key's id; 0, with nothing changed, for the empty key and when memory is short.
  uint32_t Store(std::string_view key, Value value) {
    const std::lock_guard lock(mutex_);
    // The slot comes first, so that a key is never added without one.
    const uint32_t next = keys_.next_id();
    if (values_.size() <= next && !values_.SetSize(next + 1, values_.growth_by_half())) return 0;
    const uint32_t id = keys_.FindOrAdd(key);
    if (id != 0) values_[id] = std::move(value);
    return id;
  }

  [[nodiscard]] bool SaveKeys(std::string_view base_path) {
    keys_.SetPath(std::string(base_path) + ".KEY");
    return keys_.Save();
  }

  // Empties the table, then gives it the file's keys, each with an empty value.
  [[nodiscard]] bool LoadKeys(std::string_view base_path) {
    Clear();
    keys_.SetPath(std::string(base_path) + ".KEY");
    return keys_.Load() && values_.SetSize(keys_.next_id());
  }

  mutable std::recursive_mutex mutex_;
  StringDictionary keys_;
  GrowArray<Value> values_;
};

// A table of numbers or pointers. An absent key and an unknown id read as 0.
template <typename Value>
class PlainKeyTable : public KeyTable<Value> {
 public:
  // The key's id; 0 on failure.
  [[nodiscard]] uint32_t Set(std::string_view key, Value value) { return this->Store(key, value); }

  Value GetAt(uint32_t id) const {
    const auto lock = this->Lock();
    return id < this->values_.size() ? this->values_[id] : Value{};
  }

  Value Get(std::string_view key) const {
    const auto lock = this->Lock();
    return GetAt(this->FindId(key));
  }

  // Reads the value and leaves 0 in its place. The key keeps its id.
  Value Take(std::string_view key) {
    const auto lock = this->Lock();
    const uint32_t id = this->FindId(key);
    return id < this->values_.size() ? std::exchange(this->values_[id], Value{}) : Value{};
  }
};

// The caller owns what the pointers point to.
template <typename T>
using PtrKeyTable = PlainKeyTable<T*>;

// Numbers, kept in the files BASE.KEY and BASE.DAT.
class IdKeyTable : public PlainKeyTable<uint32_t> {
 public:
  [[nodiscard]] bool Save(std::string_view base_path);
  // Replaces the contents. False, and empty, when the keys are damaged or the numbers missing. Files that disagree
  // about the count also leave it empty, but that is a success.
  [[nodiscard]] bool Load(std::string_view base_path);
};

// Copies of texts, kept in the files BASE.KEY and BASE.STR. The empty text means "no text".
class StringKeyTable : public KeyTable<OwnedText> {
 public:
  // The key's id; 0 on failure, and then the old text stays.
  [[nodiscard]] uint32_t Set(std::string_view key, std::string_view text);
  std::string GetAt(uint32_t id) const;
  std::string Get(std::string_view key) const;
  void ClearTexts() { Clear(); }

  [[nodiscard]] bool Save(std::string_view base_path);
  // Replaces the contents. False, and empty, when the texts are missing, a file is damaged or their counts differ.
  [[nodiscard]] bool Load(std::string_view base_path);

 private:
  bool LoadTexts(const std::string& path);
};

}  // namespace velmora
