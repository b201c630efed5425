#include "connection/file_names.h"

#include <algorithm>

#include "foundation/text.h"

namespace velmora {
namespace {

constexpr std::string_view kConfigurationFile = "VelmoraClient.ini";
constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};

bool IsForbidden(char c) {
  return static_cast<unsigned char>(c) < ' ' || std::string_view("<>\"|?*").find(c) != std::string_view::npos;
}

// A port's number may also be a raised digit.
bool IsPort(std::string_view stem) {
  return stem.size() == 4 && (StartsWithIgnoreCase(stem, "COM") || StartsWithIgnoreCase(stem, "LPT")) &&
         (IsDigit(stem[3]) || static_cast<unsigned char>(stem[3]) > 127);
}

// A device stays one whatever extension follows it.
bool IsDevice(std::string_view name) {
  const std::string_view stem = TrimRight(name.substr(0, name.find('.')));
  return IsPort(stem) || std::ranges::any_of(kDevices, [&](auto device) { return EqualsIgnoreCase(stem, device); });
}

// Such as "VELMOR~1.INI", which Windows makes up as a second name for a long one.
bool LooksLikeShortAlias(std::string_view name) {
  return std::ranges::adjacent_find(name, [](char a, char b) { return a == '~' && IsDigit(b); }) != name.end();
}

}  // namespace

std::optional<std::string_view> PlainFileName(std::string_view name) {
  if (name.size() > kLongestPath) return std::nullopt;
  name.remove_prefix(name.find_last_of("\\/:") + 1);
  if (name.empty() || name.back() == '.' || name.back() == ' ') return std::nullopt;
  if (std::ranges::any_of(name, IsForbidden) || IsDevice(name)) return std::nullopt;
  return name;
}

bool MayHoldCredentials(std::string_view plain_name) {
  return StartsWithIgnoreCase(plain_name, kConfigurationFile) || LooksLikeShortAlias(plain_name);
}

}  // namespace velmora
