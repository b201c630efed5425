#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/memory.h"

namespace velmora {

// What a line such as "NYSE:ABC = ABC1, ABC2; note" defines. All texts but `rest` are in upper case.
struct KeyedEntry {
  KeyedEntry(std::string_view name, std::string_view alternatives, std::string_view first, std::string_view exchange,
             std::string_view symbol, std::string_view rest);

  EString name;
  EString alternatives;  // "ABC1 | ABC2"
  EString first;
  EString exchange;
  EString symbol;
  EString rest;
  EString display;  // With the exchange when the entry is named and has one.
  bool named;       // The name is neither empty nor in brackets.
};

// Named lists of alternative symbols, read from a text file. Any thread may call; the lock is a leaf.
class KeyedEntryTable {
 public:
  // A table that is not enabled loads nothing.
  KeyedEntryTable(bool enabled, std::string host_folder);

  // Adds the entries of a file in the host folder, replacing those with the same keys. Unless `reset_items` is set,
  // an entry also takes the items of the lines before it. False when the table is disabled or there is no such file.
  bool Load(std::string_view file_name, bool reset_items);

  // By the key as the file spells it, with or without its exchange.
  std::optional<KeyedEntry> Find(std::string_view key) const;

 private:
  const bool enabled_;
  const std::string host_folder_;
  mutable std::mutex mutex_;
  EMap<EString, KeyedEntry> entries_;
};

}  // namespace velmora
