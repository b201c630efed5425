/*
 * Cuts a value out of KEY=VALUE text without copying: the finders locate the key, and ValueAt
 * takes what follows the '='.
 */
#include "foundation/find_param.h"

#include "foundation/text.h"

namespace velmora {
namespace {

bool IsComment(std::string_view text) { return TrimLeft(text).starts_with('/'); }

std::optional<std::string_view> ValueAt(std::string_view after_key) {
  if (!after_key.starts_with('=')) return std::nullopt;
  after_key.remove_prefix(1);
  // Without an '&', find gives npos and substr takes the rest. "K=&" yields an empty value, not
  // none.
  return after_key.substr(0, after_key.find('&'));
}

}  // namespace

std::optional<std::string_view> FindParam(std::string_view text, std::string_view key) {
  // Case matters, and the match may lie inside a longer word.
  const size_t position = text.find(key);
  if (IsComment(text) || position == std::string_view::npos) return std::nullopt;
  return ValueAt(text.substr(position + key.size()));
}

std::optional<std::string_view> FindParamPrefix(std::string_view text, std::string_view key) {
  text = TrimLeft(text);
  if (IsComment(text) || !StartsWithIgnoreCase(text, key)) return std::nullopt;
  return ValueAt(text.substr(key.size()));
}

bool FindParamBool(std::string_view text, std::string_view key, bool fallback) {
  const std::string_view value = FindParam(text, key).value_or("");
  // One digit decides: "10" is true, "01" false. A missing or empty value ends at the fallback.
  if (!value.empty() && IsDigit(value.front())) return value.front() != '0';
  if (StartsWithIgnoreCase(value, "true")) return true;
  if (StartsWithIgnoreCase(value, "false")) return false;
  return fallback;
}

}  // namespace velmora
