#include "client/symbols/exchange_table.h"

#include <algorithm>
#include <array>
#include <span>

#include "foundation/settings.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr uint16_t kCodeLimit = 49;
constexpr uint16_t kFirstTwoByteCode = 0x80;

// The network's own feeds, in the order of the setting.
constexpr Exchange OwnFeed(size_t number, uint16_t code) {
  const settings::OwnFeed& feed = settings::kOwnFeeds[number];
  return {code, feed.permission_slot, feed.prefix, feed.prefix, feed.long_name, feed.kind};
}

// The order matters: "CME" must find code 8 before code 36.
constexpr Exchange kRows[] = {
    {0, 0, "NULL", "NULL", "NULL", 1},
    {1, 13, "NYSE", "NYSE", "New York Stock Exchange", 2},
    {2, 11, "NASDAQ", "NASDAQ", "Nasdaq", 2},
    {3, 1, "AMEX", "AMEX", "American Stock Exchange", 2},
    {4, 14, "OPRA", "OPRA", "Options Pricing Authority", 2},
    {5, 11, "BB", "BB", "Nasdaq BB", 2},
    {6, 0, "INDEX", "INDEX", "Index", 2},
    {7, 4, "CBOT", "CBOT", "Chicago Board of Trade", 2},
    {8, 5, "CME", "CME", "Chicago Mercantile Exchange", 2},
    {9, 7, "KCBT", "KCBT", "Kansas City Board of Trade", 2},
    {10, 8, "MACE", "MACE", "Mid America Commodity Exchange", 2},
    {11, 6, "COMEX", "COMEX", "COMEX", 2},
    {12, 18, "CEC", "CEC", "CEC", 3},
    {13, 10, "EOD", "EOD", "End-Of-Day Data", 2},
    {14, 12, "NYMEX", "NYMEX", "New York Mercantile Exchange", 2},
    {15, 2, "ASE", "ASE", "Alberta", 3},
    {16, 9, "ME", "ME", "Montreal Stock Exchange", 3},
    {17, 15, "TSE", "TSE", "Toronto Stock Exchange", 3},
    {18, 17, "WCE", "WCE", "Winnipeg Commodity Exchange", 3},
    {19, 16, "CDNX", "CDNX", "Canadian Venture Exchange", 3},
    {20, 20, "NYFE", "NYFE", "New York Futures Exchange", 2},
    {21, 9, "MOE", "MOE", "Montreal Options", 3},
    {22, 22, "WGE", "WGE", "Winnipeg Grain Exchange", 3},
    {23, 3, "CANOTC", "CANOTC", "Canadian OTC", 3},
    {24, 3, "OTCF", "OTCF", "OTC : Foreign", 1},
    {25, 15, "TOE", "TOE", "Toronto Options Exchange", 3},
    {26, 16, "VOE", "VOE", "Vancouver Options Exchange", 3},
    {27, 11, "MUTUAL", "MUTUAL", "Mutual Fund", 1},
    {28, 11, "MONEY", "MONEY", "Money Market", 2},
    {29, 13, "NYSEBND", "NYSEBND", "NYSE Bonds", 2},
    OwnFeed(0, 30),
    {31, 0, "OTI", "OTI", "Optimark", 1},
    OwnFeed(1, 32),
    {33, 0, "ISLD", "ISLD", "Island", 2},
    {34, 0, "GARBAN", "GARBAN", "Garban", 4},
    {35, 23, "MC", "MC", "Madrid", 4},
    {36, 24, "CME", "CME1", "Chicago Mercantile Exchange", 2},
    OwnFeed(2, 40),
    OwnFeed(3, 41),
    OwnFeed(4, 42),
    OwnFeed(5, 43),
    OwnFeed(6, 44),
    OwnFeed(7, 45),
    OwnFeed(8, 50),
    OwnFeed(9, 51),
    OwnFeed(10, 52),
    OwnFeed(11, 53),
};

constexpr Exchange kEndRow = {0xFFFF, 0, {}, {}, {}, 0};

// Without the first row, which stands for "no exchange".
constexpr std::span<const Exchange> kExchanges = std::span(kRows).subspan(1);

constexpr auto kRowsByCode = [] {
  std::array<const Exchange*, std::ranges::max(kRows, {}, &Exchange::code).code + 1> rows{};
  for (const Exchange& row : kExchanges) rows[row.code] = &row;
  return rows;
}();

using PrefixColumn = std::string_view Exchange::*;

const Exchange* FindIn(PrefixColumn column, std::string_view prefix) {
  const auto row =
      std::ranges::find_if(kExchanges, [&](const Exchange& each) { return EqualsIgnoreCase(each.*column, prefix); });
  return row == kExchanges.end() ? nullptr : &*row;
}

std::optional<std::string> Encode(PrefixColumn column, std::string_view text, size_t length) {
  const size_t colon = text.find(':');
  const Exchange* exchange = FindIn(column, text.substr(0, length != 0 ? length : colon));
  if (!exchange) return std::nullopt;

  std::string stored;
  if (exchange->code >= kFirstTwoByteCode) stored += static_cast<char>(0x80 | exchange->code >> 8);
  stored += static_cast<char>(exchange->code & 0xFF);
  if (colon != std::string_view::npos) stored += text.substr(colon + 1);
  return stored;
}

bool IsSymbolCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'z'); }

}  // namespace

const Exchange* ExchangeTable::Find(uint16_t code) { return code < kRowsByCode.size() ? kRowsByCode[code] : nullptr; }

const Exchange* ExchangeTable::FindByPrefix(std::string_view prefix) { return FindIn(&Exchange::prefix, prefix); }

std::string_view ExchangeTable::Prefix(uint16_t code) {
  const Exchange* exchange = Find(code);
  return exchange ? exchange->prefix : "";
}

std::optional<size_t> ExchangeTable::IsValidPrefix(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  if (std::ranges::find(kRows, text.substr(0, colon), &Exchange::prefix) == std::end(kRows)) return std::nullopt;
  return colon + 1;
}

bool ExchangeTable::IsValidSymbolText(const char* text, size_t length) {
  const char* terminator = std::find(text, text + length, '\0');
  if (terminator == text + length) return false;

  const std::string_view written(text, terminator);
  const std::optional<size_t> symbol_at = IsValidPrefix(written);
  return symbol_at && *symbol_at < written.size() && std::ranges::all_of(written.substr(*symbol_at), IsSymbolCharacter);
}

const Exchange& ExchangeTable::End() { return kEndRow; }

std::optional<std::string> EncodeExchangePrefix(std::string_view text, size_t length) {
  return Encode(&Exchange::prefix, text, length);
}

std::optional<std::string> EncodeExchangePrefixAlt(std::string_view text, size_t length) {
  return Encode(&Exchange::alternate_prefix, text, length);
}

uint16_t GetExchangeKind(uint16_t code) {
  const Exchange* exchange = ExchangeTable::Find(code);
  return exchange ? exchange->kind : 0;
}

bool IsValidExchangeCode(uint16_t code) { return code < kCodeLimit; }

}  // namespace velmora
