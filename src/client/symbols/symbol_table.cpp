/*
 * Keeps what is known of each symbol and answers questions about it by index. An index leads
 * through aliases_ to the stored text, from which the exchange, kind and server id are derived;
 * delay, permission slot, name and alternatives sit in arrays by index. DefineSymbol creates
 * symbols and Learn fills in the server's details, both under mutex_. That lock is recursive
 * because locked methods call each other.
 */
#include "client/symbols/symbol_table.h"

#include <new>

#include "client/permissions.h"
#include "client/symbols/exchange_table.h"
#include "client/symbols/stored_text.h"
#include "client/symbols/symbol_reply.h"
#include "client/symbols/written_symbol.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {
namespace {

// The server reports a delay for this slot's symbols even to an account that gets them in real time.
constexpr uint8_t kAlwaysReportedDelayedSlot = 24;

constexpr size_t kLongestLookupAnswer = 511;

// NYSE, NASDAQ, AMEX and OPRA name their participants by a letter.
constexpr uint16_t kFirstLetteredExchange = 1;
constexpr uint16_t kOptionsExchange = 4;

struct MarketCenter {
  char letter;
  std::string_view name;
};

constexpr MarketCenter kMarketCenters[] = {{'a', "amex"}, {'b', "bost"}, {'c', "cinc"}, {'m', "chgo"}, {'n', "nyse"},
                                           {'p', "pacx"}, {'s', "nsdq"}, {'t', "nasd"}, {'w', "cboe"}, {'x', "phlx"}};

template <typename T>
T ValueAt(const EVector<T>& values, uint32_t index) {
  // The arrays grow only as far as the highest index written, so a symbol without details reads as
  // zero or empty.
  return index < values.size() ? values[index] : T{};
}

template <typename T>
T& SlotAt(EVector<T>& values, uint32_t index) {
  // Writing index 7 into an array of 3 makes it 8 long, with empty values in between.
  if (index >= values.size()) values.resize(size_t{index} + 1);
  return values[index];
}

}  // namespace

// Drops the leading "="; the text of an index that names no symbol is empty and stays so.
std::string SymbolTable::GetSymbolText(uint32_t index) const { return GetAliasText(index).erase(0, 1); }

std::string SymbolTable::GetAliasText(uint32_t id) const { return aliases_.GetAt(id); }

// Server ids are keyed by stored text, not by index, so another account's set can be loaded
// without touching the indexes.
uint32_t SymbolTable::GetServerId(uint32_t index) const { return server_ids_.Get(GetSymbolText(index)); }

uint16_t SymbolTable::GetExchangeCode(uint32_t index) const {
  return SplitStoredText(GetSymbolText(index)).exchange_code;
}

uint16_t SymbolTable::GetSymbolKind(uint32_t index) const { return GetExchangeKind(GetExchangeCode(index)); }

uint8_t SymbolTable::GetSymbolDelay(uint32_t index) const {
  const std::lock_guard lock(mutex_);
  return ValueAt(delays_, index);
}

// The exchange decides the slot, with 0 for a code that is not in the table. Only symbols of the
// shared prefix need the slot from their own reply, and have none until the array reaches them.
std::optional<uint8_t> SymbolTable::GetPermissionSlot(uint32_t index) const {
  const uint16_t code = GetExchangeCode(index);
  if (code != kSharedPrefixExchange) {
    const Exchange* exchange = ExchangeTable::Find(code);
    return static_cast<uint8_t>(exchange ? exchange->permission_slot : 0);
  }
  const std::lock_guard lock(mutex_);
  if (index >= permission_slots_.size()) return std::nullopt;
  return permission_slots_[index];
}

uint8_t SymbolTable::GetSymbolPermission(uint32_t index) const {
  const auto slot = GetPermissionSlot(index);
  return slot ? permissions_.Level(*slot) : 0;
}

bool SymbolTable::IsSymbolDelayed(uint32_t index) const { return IsDelayedLevel(GetSymbolPermission(index)); }

std::optional<std::string> SymbolTable::FormatSymbol(uint32_t index, bool with_equals,
                                                     const uint32_t* permission_words) const {
  auto text = DisplayStoredText(GetSymbolText(index));
  if (!text) return std::nullopt;
  if (with_equals) text = kCanonicalMark + *text;
  if (permission_words) {
    const auto slot = GetPermissionSlot(index);
    // A symbol whose slot is not known yet is shown as delayed.
    if (!slot || IsDelayedLevel(PermissionLevel(permission_words, *slot))) *text += kDelayedSuffix;
  }
  return text;
}

std::optional<std::string> SymbolTable::GetSymbolName(uint32_t index) const {
  const std::lock_guard lock(mutex_);
  const EString name = ValueAt(names_, index);
  if (name.empty()) return FormatSymbol(index);
  return std::string(name);
}

std::string SymbolTable::GetMarketCenterName(uint32_t index, char letter) const {
  const uint16_t code = GetExchangeCode(index);
  // Must precede the table search, where 'c' stands for "cinc".
  if (code == kOptionsExchange && letter == 'c') return "cboe";
  if (code >= kFirstLetteredExchange && code <= kOptionsExchange) {
    for (const MarketCenter& center : kMarketCenters) {
      if (center.letter == letter) return std::string(center.name);
    }
  }
  return std::string(UpToTerminator({&letter, 1}));
}

std::string SymbolTable::GetAmbSymText(uint32_t index) const {
  const std::lock_guard lock(mutex_);
  return std::string(ValueAt(alternatives_, index));
}

std::vector<uint16_t> SymbolTable::GetAlternativeExchanges(uint32_t index) const {
  const std::string text = GetAmbSymText(index);
  std::vector<uint16_t> codes;
  // In "1,17," the commas at 1 and 4 end the entries "1" and "17"; the search from 5 finds no
  // more. Digits without a closing comma would be ignored.
  for (size_t begin = 0, end; (end = text.find(',', begin)) != std::string::npos; begin = end + 1) {
    codes.push_back(static_cast<uint16_t>(ParseUnsigned(text.substr(begin, end - begin))));
  }
  return codes;
}

LookupAnswer SymbolTable::FormatLookupAnswer(uint32_t index) const {
  const std::string stored_text = GetSymbolText(index);
  const auto [own_code, symbol] = SplitStoredText(stored_text);

  LookupAnswer answer;
  for (const uint16_t code : GetAlternativeExchanges(index)) {
    const std::string listing = Format("%s:%s,", ExchangeTable::Prefix(code), symbol);
    // Stops before a listing that would not fit, so none is cut in half.
    if (answer.text.size() + listing.size() > kLongestLookupAnswer) break;
    answer.text += listing;
    ++answer.count;
  }
  if (answer.count != 0) return answer;
  // Reached when there are no alternatives or the first is too long. This single listing has no
  // trailing comma and may be cut.
  return {Format("%s:%s", ExchangeTable::Prefix(own_code), symbol).substr(0, kLongestLookupAnswer), 1};
}

uint32_t SymbolTable::FindSymbol(std::string_view key) const {
  // Waits out a Learn in progress, so that a symbol is never seen without its details.
  const std::lock_guard lock(mutex_);
  // Goes by way of the canonical key, because an alias has an id of its own that is not the
  // symbol's index.
  return aliases_.FindId(aliases_.Get(key));
}

// A key that is already present keeps its mapping, so a repeated definition changes nothing and an
// alias is never moved to another symbol. The canonical key maps to itself, which lets FindSymbol
// treat both kinds alike.
uint32_t SymbolTable::DefineSymbol(std::string_view canonical_key, std::string_view alias) {
  const std::lock_guard lock(mutex_);
  for (const std::string_view key : {alias, canonical_key}) {
    if (key.empty() || !aliases_.Get(key).empty()) continue;
    if (aliases_.Set(key, canonical_key) == 0) throw std::bad_alloc();
  }
  return aliases_.FindId(canonical_key);
}

// The lock is held from the first write to the last, so FindSymbol cannot return the new index
// while its details are still missing.
ResolvedSymbol SymbolTable::Learn(const SymbolReply& reply, std::string_view alias) {
  const std::lock_guard lock(mutex_);
  if (server_ids_.Set(reply.stored_text, reply.server_id) == 0) throw std::bad_alloc();
  const uint32_t index = DefineSymbol(kCanonicalMark + std::string(reply.stored_text), alias);

  const bool delayed = IsDelayedLevel(permissions_.Level(reply.permission_slot));
  const bool delay_applies = delayed || reply.permission_slot != kAlwaysReportedDelayedSlot;
  // With a reported delay of 15, slot 24 stores 0 for an account that has it in real time and 15
  // for one that has it delayed; other slots store 15 either way.
  SlotAt(delays_, index) = delay_applies ? reply.delay : 0;
  SlotAt(permission_slots_, index) = reply.permission_slot;
  // A reply without a name or alternatives leaves those learnt earlier in place.
  if (!reply.name.empty()) SlotAt(names_, index) = reply.name;
  if (!reply.alternatives.empty()) SlotAt(alternatives_, index) = reply.alternatives;
  return {index, delayed};
}

}  // namespace velmora
