#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/servers/configuration_file.h"
#include "client/servers/credential_holder.h"
#include "connection/host_name_cache.h"
#include "connection/server_discovery.h"
#include "connection/server_entry.h"
#include "foundation/settings.h"

namespace velmora {

// The blank-separated host names to fall back on when no server is configured.
struct BuiltInRouters {
  std::string_view live = settings::kRouterHosts;
  std::string_view replay = settings::kReplayHosts;
};

// Knows where the session can connect: merges the servers of "VelmoraClient.ini", the built-in names, the ranking and
// the services of this machine into one list of candidates, and keeps that file up to date. Any thread may call.
class ServerDirectory {
 public:
  struct AddedServer {
    Endpoint endpoint;
    bool already_configured = false;
  };

  // Touches neither a file nor the network. The collaborators must outlive it.
  ServerDirectory(const std::string& host_folder, SRServerList& ranking, HostNameCache& host_names,
                  CredentialHolder& credentials, BuiltInRouters built_in = {}, UnstoredFiles* unstored = nullptr);

  // The candidates in the order in which to try them. While no server is configured it reads the file, and may block
  // on the name service.
  ServerList GetServerList();

  // Takes the file's settings, credentials and servers; failing servers, the built-in names.
  void ReadIni();

  // With `credentials_only` the file's "Server" lines stay as they are; so they do when there is no server to put in
  // their place. Never blocks on the name service.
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
  struct Settings {
    bool auto_update = true;
    NetworkSpeed network_speed = NetworkSpeed::kMeasured;
    bool remember_password = false;
    bool store_credentials = true;
    bool has_been_ready = false;
    uint32_t replay_mode = 0;
  };

  template <typename T>
  void Change(T Settings::*setting, T value) {
    const std::lock_guard lock(mutex_);
    settings_.*setting = value;
  }

  Settings settings() const;
  ServerList configured() const;
  ServerList Candidates() const;
  std::vector<std::string> DescribeCandidates() const;

  // False when the server is configured already.
  bool Configure(const ServerEntry& server);
  void ConfigureBuiltInRouters();
  std::optional<ServerEntry> Resolve(std::string_view server_text);

  void LoadSettingsOnce();
  // Needs `file_mutex_`.
  std::vector<std::string> LoadSettings();

  SRServerList& ranking_;
  HostNameCache& host_names_;
  CredentialHolder& credentials_;
  const BuiltInRouters built_in_;

  std::mutex file_mutex_;  // Taken before `mutex_`. No name is resolved under either.
  const ConfigurationFile file_;
  bool settings_loaded_ = false;

  mutable std::mutex mutex_;
  Settings settings_;
  std::string preferred_server_;
  ServerList configured_;
};

}  // namespace velmora
