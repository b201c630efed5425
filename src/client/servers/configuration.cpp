#include "client/servers/configuration.h"

#include <algorithm>

#include "client/servers/ini_password.h"
#include "connection/credentials.h"
#include "foundation/etime.h"
#include "foundation/find_param.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "platform/path.h"

namespace velmora {
namespace {

constexpr std::string_view kAutoUpdateKey = "AutoUpdateServerList";
constexpr std::string_view kNetworkKey = "Network";
constexpr std::string_view kUserKey = "User";
constexpr std::string_view kPasswordKey = "Password";
constexpr std::string_view kServerKey = "Server";

// Here a value runs to the end of its line, even past an '&'.
std::optional<std::string_view> FindValue(std::string_view line, std::string_view key) {
  const auto value = FindParam(line, key);
  if (!value) return std::nullopt;
  return line.substr(static_cast<size_t>(value->data() - line.data()));
}

void ParseLine(std::string_view line, Configuration& configuration) {
  if (const auto flag = FindValue(line, kAutoUpdateKey)) {
    configuration.auto_update = flag->starts_with('1') || StartsWithIgnoreCase(*flag, "true");
  } else if (const auto speed = FindValue(line, kNetworkKey)) {
    if (StartsWithIgnoreCase(*speed, "fast")) configuration.network_speed = NetworkSpeed::kFast;
    if (StartsWithIgnoreCase(*speed, "slow")) configuration.network_speed = NetworkSpeed::kSlow;
  } else if (const auto user = FindValue(line, kUserKey)) {
    if (user->size() <= kLongestCredential) configuration.credentials.user = *user;
  } else if (const auto password = FindValue(line, kPasswordKey)) {
    const std::string hash = DecodeIniPassword(*password);
    if (hash.size() <= kLongestCredential) configuration.credentials.hashed_password = hash;
  } else if (const auto server = FindValue(line, kServerKey)) {
    configuration.servers.emplace_back(*server);
  }
}

// Takes the word, and the blanks behind it.
std::string_view TakeWord(std::string_view& text) {
  const std::string_view word = text.substr(0, text.find_first_of(" \t"));
  text = TrimLeft(text.substr(word.size()));
  return word;
}

bool StartsWithDigit(std::string_view text) { return !text.empty() && IsDigit(text[0]); }

}  // namespace

Configuration ParseConfiguration(std::string_view text) {
  Configuration configuration;
  for (const std::string_view line : SplitLines(text)) ParseLine(UpToTerminator(line), configuration);
  return configuration;
}

std::string FormatConfiguration(const Configuration& configuration) {
  std::string text;
  const auto add_line = [&](std::string_view key, std::string_view value) {
    // A line end inside a value would let it pass for further settings.
    const bool one_line = value.find_first_of("\r\n") == std::string_view::npos;
    if (!value.empty() && one_line) text += Format("%s=%s%s", key, value, kLineEnd);
  };
  if (configuration.auto_update) add_line(kAutoUpdateKey, *configuration.auto_update ? "true" : "false");
  if (configuration.network_speed != NetworkSpeed::kMeasured) {
    add_line(kNetworkKey, configuration.network_speed == NetworkSpeed::kFast ? "fast" : "slow");
  }
  add_line(kUserKey, configuration.credentials.user);
  add_line(kPasswordKey, EncodeIniPassword(configuration.credentials.hashed_password));
  for (const std::string& server : configuration.servers) add_line(kServerKey, server);
  return text;
}

std::optional<NamedServer> ParseServer(std::string_view text) {
  text = Trim(text);
  const std::string_view host_and_port = TakeWord(text);
  const size_t colon = host_and_port.find(':', 1);
  const uint32_t port = colon != std::string_view::npos ? ParseUnsigned(host_and_port.substr(colon + 1)) : 0;
  if (port > UINT16_MAX) return std::nullopt;

  NamedServer server{std::string(host_and_port.substr(0, colon))};
  if (port != 0) server.entry.port = static_cast<uint16_t>(port);
  if (StartsWithDigit(text)) {
    server.entry.round_trip = static_cast<uint16_t>(std::min<uint32_t>(ParseUnsigned(TakeWord(text)), kNotMeasured));
  }
  if (StartsWithDigit(text)) {
    ETime updated;
    updated.Parse(text, /*date=*/true, /*time=*/true);
    server.entry.time = updated.value();
  }
  return server;
}

std::string FormatServer(const ServerEntry& server, std::string_view host_name) {
  return Format("%s:%d %d %s (%s)", server.address.ToString(), server.port, server.round_trip,
                ETime(server.time).Format(), host_name);
}

}  // namespace velmora
