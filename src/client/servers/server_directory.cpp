#include "client/servers/server_directory.h"

#include <algorithm>
#include <random>
#include <utility>

#include "client/servers/server_choice.h"
#include "platform/clock.h"

namespace velmora {
namespace {

constexpr size_t kLongestServerName = 127;

}  // namespace

ServerDirectory::ServerDirectory(const std::string& host_folder, SRServerList& ranking, HostNameCache& host_names,
                                 CredentialHolder& credentials, BuiltInRouters built_in, UnstoredFiles* unstored)
    : ranking_(ranking),
      host_names_(host_names),
      credentials_(credentials),
      built_in_(built_in),
      file_(host_folder, unstored) {}

ServerList ServerDirectory::GetServerList() {
  if (configured().empty()) ReadIni();
  LoadSettingsOnce();
  return Candidates();
}

ServerList ServerDirectory::Candidates() const {
  if (!auto_update()) return configured();
  return RankCandidates(ranking_.GetCandidates(ServerKind::kRouter), LocalServices(), configured());
}

void ServerDirectory::ReadIni() {
  std::unique_lock file_lock(file_mutex_);
  const std::vector<std::string> servers = LoadSettings();
  file_lock.unlock();

  if (replay_mode() == 0) {
    for (const std::string& text : servers) {
      const auto server = Resolve(text);
      if (server && Configure(*server)) ranking_.AddServer(*server, /*hello_first=*/true);
    }
  }
  UpdateIni();
  if (configured().empty()) ConfigureBuiltInRouters();
}

// Servers that the host has added take the place of the file's, but the file's other settings still hold.
void ServerDirectory::LoadSettingsOnce() {
  const std::lock_guard file_lock(file_mutex_);
  if (!settings_loaded_) LoadSettings();
}

// Gives the "Server" lines. A file that is going to be rewritten is backed up first.
std::vector<std::string> ServerDirectory::LoadSettings() {
  auto stored = file_.Read();
  if (!stored) return {};
  settings_loaded_ = true;
  {
    const std::lock_guard lock(mutex_);
    settings_.auto_update = stored->auto_update.value_or(settings_.auto_update);
    if (stored->network_speed != NetworkSpeed::kMeasured) settings_.network_speed = stored->network_speed;
    if (!stored->credentials.hashed_password.empty()) settings_.remember_password = true;
  }
  if (stored->credentials != StoredCredentials()) credentials_.OfferCredentials(stored->credentials);
  if (auto_update() && replay_mode() == 0) file_.BackUp();
  return std::move(stored->servers);
}

void ServerDirectory::ConfigureBuiltInRouters() {
  std::unique_lock lock(mutex_);
  const auto names = ShuffledRouterNames(preferred_server_, settings_.replay_mode ? built_in_.replay : built_in_.live);
  lock.unlock();
  for (const std::string& name : names) {
    const Ipv4Address address = host_names_.LookupByName(name);
    if (!address.IsNone()) Configure({.address = address});
  }
}

std::optional<ServerEntry> ServerDirectory::Resolve(std::string_view server_text) {
  auto server = ParseServer(server_text);
  if (!server) return std::nullopt;
  server->entry.address = host_names_.LookupByName(server->host);
  if (server->entry.address.IsNone()) return std::nullopt;
  return server->entry;
}

bool ServerDirectory::Configure(const ServerEntry& server) {
  const std::lock_guard lock(mutex_);
  if (std::ranges::find(configured_, server.endpoint(), &ServerEntry::endpoint) != configured_.end()) return false;
  configured_.push_back(server);
  return true;
}

bool ServerDirectory::WriteIni(bool credentials_only) {
  LoadSettingsOnce();
  const Settings now = settings();
  if (now.replay_mode != 0) return false;

  // What is on the disk and could not be read must not be lost.
  const std::lock_guard file_lock(file_mutex_);
  auto stored = settings_loaded_ ? file_.Read() : std::nullopt;
  if (!stored) return false;

  Configuration fresh{.auto_update = now.auto_update, .network_speed = now.network_speed};
  if (now.store_credentials) fresh.credentials = credentials_.CurrentCredentials();
  if (!now.remember_password) fresh.credentials.hashed_password.clear();
  if (!credentials_only) fresh.servers = DescribeCandidates();
  if (fresh.servers.empty()) fresh.servers = std::move(stored->servers);
  return file_.Write(fresh);
}

std::vector<std::string> ServerDirectory::DescribeCandidates() const {
  std::vector<std::string> lines;
  for (const ServerEntry& server : WorthRemembering(Candidates())) {
    lines.push_back(FormatServer(server, host_names_.LookupByAddress(server.address)));
  }
  return lines;
}

void ServerDirectory::UpdateIni() {
  LoadSettingsOnce();
  const Settings now = settings();
  if (now.auto_update) WriteIni(/*credentials_only=*/!now.has_been_ready);
}

void ServerDirectory::OnReady() {
  Change(&Settings::has_been_ready, true);
  UpdateIni();
}

void ServerDirectory::OnServerList(std::span<const uint8_t> payload) {
  if (!auto_update()) return;
  ServerList routers = ParseServerListMessage(payload);
  // So that no router is always greeted first.
  std::ranges::shuffle(routers, std::minstd_rand(Clock::Now()));
  for (const ServerEntry& router : routers) ranking_.AddServer(router, /*hello_first=*/true);
}

void ServerDirectory::RateDisconnection(Endpoint server, bool shutting_down) {
  ServerEntry entry{.address = server.address, .port = server.port};
  if (!ranking_.GetEntry(entry)) return;
  entry.round_trip = shutting_down ? entry.round_trip / 2 : PenalizedRoundTrip(entry.round_trip);
  ranking_.SetRoundTrip(entry);
}

std::optional<ServerDirectory::AddedServer> ServerDirectory::AddServer(std::string_view host_and_port) {
  if (replay_mode() != 0) return std::nullopt;
  const auto resolved = Resolve(host_and_port);
  if (!resolved) return std::nullopt;
  const ServerEntry server{.address = resolved->address, .port = resolved->port};
  const bool is_new = Configure(server);
  if (is_new) ranking_.AddServer(server, /*hello_first=*/true);
  return AddedServer{server.endpoint(), /*already_configured=*/!is_new};
}

void ServerDirectory::SetRememberPassword(bool remember) {
  LoadSettingsOnce();
  Change(&Settings::remember_password, remember);
  const Settings now = settings();
  WriteIni(/*credentials_only=*/now.auto_update && !now.has_been_ready);
}

void ServerDirectory::StopStoringCredentials() { Change(&Settings::store_credentials, false); }

void ServerDirectory::SetReplayMode(uint32_t mode) { Change(&Settings::replay_mode, mode); }

void ServerDirectory::SetPreferredServer(std::string_view name) {
  const std::lock_guard lock(mutex_);
  preferred_server_ = name.substr(0, kLongestServerName);
}

uint32_t ServerDirectory::replay_mode() const { return settings().replay_mode; }

bool ServerDirectory::auto_update() const { return settings().auto_update; }

NetworkSpeed ServerDirectory::network_speed() const { return settings().network_speed; }

ServerDirectory::Settings ServerDirectory::settings() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

ServerList ServerDirectory::configured() const {
  const std::lock_guard lock(mutex_);
  return configured_;
}

}  // namespace velmora
