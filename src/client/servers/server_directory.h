#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/servers/credential_holder.h"
#include "connection/host_name_cache.h"
#include "connection/server_discovery.h"
#include "connection/server_entry.h"

namespace velmora {

// The "Network" setting.
enum class NetworkSpeed { kSlow = -1, kMeasured = 0, kFast = 1 };

// Knows where the session can connect: merges the servers of "VelmoraClient.ini", the built-in names, the ranking and
// the services of this machine into one list of candidates, and keeps that file up to date. Any thread may call.
class ServerDirectory {
 public:
  struct AddedServer {
    Endpoint endpoint;
    bool already_configured = false;
  };

  // Touches neither a file nor the network. The three collaborators must outlive it.
  ServerDirectory(const std::string& host_folder, SRServerList& ranking, HostNameCache& host_names,
                  CredentialHolder& credentials);

  // The candidates in the order in which to try them. While no server is configured it reads the file, and may block
  // on the name service.
  ServerList GetServerList();

  void ReadIni();

  // With `credentials_only` the file's "Server" lines stay as they are. Never blocks on the name service.
  bool WriteIni(bool credentials_only);

  // Rewrites the file if "AutoUpdateServerList" is on; the servers only once the session has been ready.
  // For every disconnection and every save period.
  void UpdateIni();

  // The session has become ready: from now on the ranking is worth keeping. Includes UpdateIni().
  void OnReady();

  // Takes the router's list of servers: the message behind its first two bytes.
  void OnServerList(std::span<const uint8_t> payload);

  // Moves a server whose connection has ended down the ranking, or up when it was we who left.
  void RateDisconnection(Endpoint server, bool shutting_down);

  // Configures "host" or "host:port". Nothing in replay mode or when the host does not resolve.
  std::optional<AddedServer> AddServer(std::string_view host_and_port);

  // Also rewrites the file.
  void SetRememberPassword(bool remember);
  void StopStoringCredentials();
  // While it is not 0 the replay routers are used, and the file is not written.
  void SetReplayMode(uint32_t mode);
  // Joins the built-in names.
  void SetPreferredServer(std::string_view name);

  uint32_t replay_mode() const;
  bool auto_update() const;
  NetworkSpeed network_speed() const;

 private:
  SRServerList& ranking_;
  HostNameCache& host_names_;
  CredentialHolder& credentials_;
};

}  // namespace velmora
