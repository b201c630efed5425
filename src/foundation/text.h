#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Texts are bytes; letters, digits and blanks are those of ASCII, whatever the host's locale.

namespace velmora {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Negative, zero or positive, comparing the lower-case forms as unsigned bytes.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

// The text without its final LF or CRLF; nothing when it has none, or is an LF alone.
std::optional<std::string_view> StripLineEnd(std::string_view text);
// The lines without their LF or CRLF. The last line needs no line end; after a final one no empty line follows.
std::vector<std::string_view> SplitLines(std::string_view text);

// A text from the host, which may be null.
constexpr std::string_view TextOrEmpty(const char* text) { return text ? text : ""; }
constexpr std::string_view UpToTerminator(std::string_view text) { return text.substr(0, text.find('\0')); }

// Copies as much as fits into a host's buffer of `size` bytes and terminates it; true when all of it fitted.
// A null buffer or a size below 1 is left alone.
bool CopyText(char* buffer, int64_t size, std::string_view text);

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One argument of Format: an integer, an enumerator or a text.
struct FormatArgument {
  template <std::integral T>
  FormatArgument(T value)
      : as_signed(static_cast<std::make_signed_t<decltype(+value)>>(value)),
        as_unsigned(static_cast<std::make_unsigned_t<decltype(+value)>>(value)) {}
  template <typename T>
  requires std::is_enum_v<T> FormatArgument(T value) : FormatArgument(static_cast<std::underlying_type_t<T>>(value)) {}
  FormatArgument(std::string_view value) : text(value) {}
  FormatArgument(const char* value) : text(TextOrEmpty(value)) {}

  int64_t as_signed = 0;
  uint64_t as_unsigned = 0;
  std::string_view text;
};

std::string FormatList(std::string_view format, std::span<const FormatArgument> arguments);

// printf for %d, %i, %u, %x, %X, %c, %s and %%, with the flags '-', '+' and '0', a width and a precision (or '*').
// It knows its arguments' types: %s takes any kind of string, and size letters ("%ld") make no difference.
// Doubles are printed with FormatFixed or FormatSignificant.
template <typename... Arguments>
std::string Format(std::string_view format, const Arguments&... arguments) {
  const std::array<FormatArgument, sizeof...(Arguments)> list{FormatArgument(arguments)...};
  return FormatList(format, list);
}

}  // namespace velmora
