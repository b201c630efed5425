// The text of "VelmoraClient.ini".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/servers/credential_holder.h"
#include "connection/server_entry.h"

namespace velmora {

// The "Network" setting.
enum class NetworkSpeed { kSlow = -1, kMeasured = 0, kFast = 1 };

struct Configuration {
  std::optional<bool> auto_update;
  NetworkSpeed network_speed = NetworkSpeed::kMeasured;
  StoredCredentials credentials;
  std::vector<std::string> servers;  // The values of the "Server" lines, as they stand.
};

// Lines that it does not understand are passed over.
Configuration ParseConfiguration(std::string_view text);
std::string FormatConfiguration(const Configuration& configuration);

// A server whose host has yet to be resolved.
struct NamedServer {
  std::string host;
  ServerEntry entry;  // Without its address.
};

// "host[:port] [round trip [date time]]". Nothing when the port cannot be one.
std::optional<NamedServer> ParseServer(std::string_view text);
std::string FormatServer(const ServerEntry& server, std::string_view host_name);

}  // namespace velmora
