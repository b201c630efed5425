#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// An exchange, or one of the network's own feeds.
struct Exchange {
  uint16_t code;
  uint16_t permission_slot;
  std::string_view prefix;            // Written before a symbol: "NYSE" in "NYSE:ABC".
  std::string_view alternate_prefix;  // The market-hours file's spelling, which tells the two "CME" rows apart.
  std::string_view long_name;
  uint16_t kind;  // 1 to 4.
};

// The exchanges of the data network. Constant, so any thread may ask.
class ExchangeTable {
 public:
  ExchangeTable() = delete;

  // The row of a code; null for 0 and for a code that no row carries.
  static const Exchange* Find(uint16_t code);

  // The first row with this prefix, in any case; null when there is none.
  static const Exchange* FindByPrefix(std::string_view prefix);

  // The prefix shown for a code; empty when it has no row.
  static std::string_view Prefix(uint16_t code);

  // Where the symbol begins in `text`: after a known prefix (in its exact case) and its colon, or at 0 when the text
  // has no colon. Nothing for an unknown prefix.
  static std::optional<size_t> IsValidPrefix(std::string_view text);

  // Whether the first `length` characters hold a valid prefix or none, a symbol of digits and of characters from 'A'
  // to 'z', and the terminator.
  static bool IsValidSymbolText(const char* text, size_t length);

  // The row that ends the table: code 0xFFFF, no texts.
  static const Exchange& End();
};

// Turns "NYSE:ABC" into its stored text: the exchange code, then the symbol. The prefix, in any case, is what stands
// before the first colon (the whole text without one), or the first `length` characters when that is not 0. Nothing
// for an unknown prefix.
std::optional<std::string> EncodeExchangePrefix(std::string_view text, size_t length = 0);

// The same by the alternate prefixes.
std::optional<std::string> EncodeExchangePrefixAlt(std::string_view text, size_t length = 0);

// 0 for a code without a row.
uint16_t GetExchangeKind(uint16_t code);

bool IsValidExchangeCode(uint16_t code);

}  // namespace velmora
