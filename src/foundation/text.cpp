#include "foundation/text.h"

#include <algorithm>

namespace velmora {

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpper(c);
  return result;
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLower(c);
  return result;
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const int difference = static_cast<uint8_t>(ToLower(a[i])) - static_cast<uint8_t>(ToLower(b[i]));
    if (difference != 0) return difference;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::optional<std::string_view> StripLineEnd(std::string_view text) {
  if (text.size() < 2 || !text.ends_with('\n')) return std::nullopt;
  text.remove_suffix(text.ends_with("\r\n") ? 2 : 1);
  return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

bool CopyText(char* buffer, int64_t size, std::string_view text) {
  if (!buffer || size < 1) return false;
  const auto length = static_cast<size_t>(std::min<uint64_t>(text.size(), static_cast<uint64_t>(size - 1)));
  std::char_traits<char>::move(buffer, text.data(), length);
  buffer[length] = '\0';
  return length == text.size();
}

}  // namespace velmora
