#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A stored text is the server's form of a symbol: its exchange code in one byte (or two, when the first has its high
// bit set), then the symbol. One that begins with an upper-case letter is a feed symbol: it has a type letter in
// place of a code.
struct StoredSymbol {
  uint16_t exchange_code = 0;  // 0 for a feed symbol.
  std::string_view symbol;     // What follows the code or the type letter.
};

StoredSymbol SplitStoredText(std::string_view stored_text);

// How a feed symbol is shown: "EDJI" as ".DJI", "MTRY" as "TSE:RY". Some have no display form.
std::optional<std::string> DecodeFeedSymbol(std::string_view stored_text);

// How any stored text is shown: "NYSE:ABC", ":ABC" for an unknown exchange, or a decoded feed symbol.
std::optional<std::string> DisplayStoredText(std::string_view stored_text);

}  // namespace velmora
