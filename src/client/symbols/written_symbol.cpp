/*
 * Classifies a host text by its first character, after taking off a trailing "{D}": "#" is a
 * definition, "=" an exact form, and the rest are aliases. The more special forms reuse ParseAlias
 * for the exchange prefix and then adjust the form.
 */
#include "client/symbols/written_symbol.h"

#include "client/symbols/exchange_table.h"
#include "client/symbols/stored_text.h"
#include "foundation/text.h"

namespace velmora {
namespace {

using Form = WrittenSymbol::Form;

constexpr char kDefinitionMark = '#';

bool HasColon(std::string_view text) { return text.find(':') != std::string_view::npos; }

WrittenSymbol ParseAlias(std::string_view text) {
  WrittenSymbol written;
  if (text.empty()) return written;
  written.form = Form::kAlias;
  written.alias = text;
  // Without a colon, or with a prefix that cannot be encoded, the key stays empty and only the
  // server can tell the symbol.
  if (const auto stored_text = HasColon(text) ? EncodeExchangePrefix(text) : std::nullopt) {
    written.canonical_key = kCanonicalMark + *stored_text;
    written.has_shared_prefix = SplitStoredText(*stored_text).exchange_code == kSharedPrefixExchange;
  }
  return written;
}

WrittenSymbol ParseDefinition(std::string_view text) {
  WrittenSymbol written = ParseAlias(text.substr(1));
  if (written.canonical_key.empty()) return {};
  written.form = Form::kDefinition;
  // "#NYSE:ABC" gets the alias "YSE:ABC". The colon found above guarantees at least two
  // characters.
  written.alias = text.substr(2);  // Deliberately without the first letter of the prefix.
  return written;
}

WrittenSymbol ParseExact(std::string_view text) {
  const std::string_view rest = text.substr(1);
  if (rest.empty()) return {};
  // No capital after "=" means that a stored text follows, so the whole is already a canonical
  // key.
  if (!IsUpper(rest.front())) return {.form = Form::kExact, .alias = {}, .canonical_key = std::string(text)};
  if (!HasColon(rest)) return ParseAlias(rest.substr(1));  // A feed symbol, without its type letter.

  WrittenSymbol written = ParseAlias(rest);
  // A shared prefix stays an alias, since its key is not certain until the server answers.
  if (!written.canonical_key.empty() && !written.has_shared_prefix) written.form = Form::kExact;
  return written;
}

WrittenSymbol ParseForm(std::string_view text) {
  if (text.starts_with(kDefinitionMark)) return ParseDefinition(text);
  if (text.starts_with(kCanonicalMark)) return ParseExact(text);
  return ParseAlias(text);
}

}  // namespace

std::string WrittenSymbol::TextSent() const {
  return form == Form::kExact ? kStoredTextMark + canonical_key.substr(1) : alias;
}

WrittenSymbol ParseWrittenSymbol(std::string_view text) {
  // A text that is nothing but "{D}" is kept as an alias.
  const bool marked_delayed = text.size() > kDelayedSuffix.size() && text.ends_with(kDelayedSuffix);
  if (marked_delayed) text.remove_suffix(kDelayedSuffix.size());
  WrittenSymbol written = ParseForm(text);
  written.marked_delayed = marked_delayed;
  return written;
}

}  // namespace velmora
