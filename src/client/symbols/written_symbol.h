#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Begins a canonical key; the symbol's stored text follows.
inline constexpr char kCanonicalMark = '=';
// Begins a stored text that is sent to the server in place of an alias or a server id.
inline constexpr char kStoredTextMark = '~';
inline constexpr std::string_view kDelayedSuffix = "{D}";

// The exchange whose prefix two codes share. Only the server knows which of them a symbol has, and each of its
// symbols has a permission slot of its own.
inline constexpr uint16_t kSharedPrefixExchange = 8;

// A symbol as the host wrote it, taken apart.
struct WrittenSymbol {
  enum class Form {
    kInvalid,
    kAlias,       // "ABC" or "NYSE:ABC": the server says which symbol that is.
    kExact,       // "=NYSE:ABC" or a canonical key: it has an index at once, and the server adds the details.
    kDefinition,  // "#NYSE:ABC": made known locally, and nothing is sent.
  };

  // What a look-up sends, and its reply repeats.
  std::string TextSent() const;

  Form form = Form::kInvalid;
  std::string alias;
  std::string canonical_key;  // Empty unless the text names its exchange.
  bool has_shared_prefix = false;
  bool marked_delayed = false;  // It ended in "{D}".
};

WrittenSymbol ParseWrittenSymbol(std::string_view text);

}  // namespace velmora
