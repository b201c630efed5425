/*
 * Loads lines of the form "key = items; rest" into a map of ready-made entries and looks them up
 * by key. Each line is split into views of the file's text, its items are gathered into a list,
 * and the entry built from them is stored under the full key and, if there is an exchange, also
 * under the bare symbol. Loading adds to what is there, a later line replacing an earlier entry of
 * the same name. A mutex guards the map, and Find returns a copy.
 */
#include "client/reference/keyed_entry_table.h"

#include <utility>
#include <vector>

#include "client/reference/reference_file.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"

namespace velmora {
namespace {

// "exchange:symbol = items; rest".
struct EntryLine {
  // For "X:ABC = D, E; note" the key is "X:ABC", the exchange "X", the symbol "ABC", the items "
  // D, E" and the rest "note".
  std::string_view key;
  std::string_view exchange;
  std::string_view symbol;
  std::string_view items;
  std::string_view rest;
};

std::optional<EntryLine> ParseEntryLine(std::string_view line) {
  const size_t equals = line.find('=');
  const size_t semicolon = line.find(';', equals);
  // A line without '=' fails here as well: the search for the semicolon then starts at npos and
  // finds none.
  if (line.starts_with(';') || equals == 0 || semicolon == std::string_view::npos) return std::nullopt;

  const std::string_view key = Trim(line.substr(0, equals));
  EntryLine entry{key, "", key, line.substr(equals + 1, semicolon - equals - 1), Trim(line.substr(semicolon + 1))};
  // A key that begins with '[' is kept whole, even with a colon in it.
  if (const size_t colon = key.find(':'); colon != std::string_view::npos && !key.starts_with('[')) {
    entry.exchange = key.substr(0, colon);
    entry.symbol = key.substr(colon + 1);
  }
  return entry;
}

void AppendItems(std::string_view list, std::vector<std::string>& items) {
  for (Tokenizer tokens(list, ","); !tokens.AtEnd();) {
    const std::string_view item = Trim(tokens.NextToken().value_or(""));
    // Blank items are dropped, so the first item is never empty and JoinAlternatives can tell by
    // an empty result that it is at the start.
    if (!item.empty()) items.emplace_back(item);
  }
}

std::string JoinAlternatives(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string_view item : items) joined.append(joined.empty() ? "" : " | ").append(item);
  return joined;
}

}  // namespace

KeyedEntry::KeyedEntry(std::string_view name, std::string_view alternatives, std::string_view first,
                       std::string_view exchange, std::string_view symbol, std::string_view rest)
    : name(ToUpper(name)),
      alternatives(ToUpper(alternatives)),
      first(ToUpper(first)),
      exchange(ToUpper(exchange)),
      symbol(ToUpper(symbol)),
      rest(rest),
      named(!name.empty() && !name.starts_with('[')) {
  // The parameters hide the members of the same name; `this->` picks the upper-case copies. An
  // entry stored under its bare symbol still displays the exchange.
  display = named && !exchange.empty() ? this->exchange + ':' + this->symbol : this->symbol;
}

KeyedEntryTable::KeyedEntryTable(bool enabled, std::string host_folder)
    : enabled_(enabled), host_folder_(std::move(host_folder)) {}

bool KeyedEntryTable::Load(std::string_view file_name, bool reset_items) {
  if (!enabled_) return false;
  const std::optional<std::string> file = ReadReferenceFile(host_folder_, {file_name});
  if (!file) return false;

  const std::lock_guard lock(mutex_);
  std::vector<std::string> items;
  for (const std::string_view text : SplitLines(*file)) {
    const std::optional<EntryLine> line = ParseEntryLine(Trim(text));
    if (!line) continue;
    // Without the reset, items pile up from line to line: after "A = X;" and "B = Y;" the entry
    // for B has "X | Y", and its first item is still X.
    if (reset_items) items.clear();
    AppendItems(line->items, items);
    if (items.empty()) continue;

    const auto store_as = [&](std::string_view name) {
      entries_.insert_or_assign(
          EString(name), KeyedEntry(name, JoinAlternatives(items), items[0], line->exchange, line->symbol, line->rest));
    };
    store_as(line->key);
    // Lines for the same symbol on different exchanges share this name, so the bare symbol leads
    // to the last of them.
    if (!line->exchange.empty()) store_as(line->symbol);
  }
  return true;
}

std::optional<KeyedEntry> KeyedEntryTable::Find(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

}  // namespace velmora
