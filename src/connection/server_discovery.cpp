#include "connection/server_discovery.h"

#include <algorithm>
#include <utility>

#include "connection/sr_socket.h"
#include "foundation/etime.h"
#include "foundation/text.h"
#include "platform/file.h"
#include "platform/path.h"

namespace velmora {
namespace {

constexpr std::string_view kIniFileName = "SRServers.ini";

bool ServesClients(const ServerEntry& server) {
  return server.port != kReservedPort && server.port != kSecondReservedPort;
}

// A fifth of the way to the new measurement.
uint16_t Smoothed(uint16_t known, uint16_t measured) {
  if (known == kNotMeasured) return measured;
  if (measured == kNotMeasured) return known;
  return static_cast<uint16_t>(known + (measured - known) / 5);
}

bool IsSameService(const ServerEntry& a, const ServerEntry& b) {
  return a.endpoint() == b.endpoint() && a.kind == b.kind;
}

}  // namespace

uint32_t SRServerList::ProcessInstanceId() {
  static const uint32_t id = Clock::Now();
  return id;
}

SRServerList::SRServerList(uint16_t port, uint32_t instance_id) : port_(port), instance_id_(instance_id) {}

SRServerList::~SRServerList() { Stop(); }

bool SRServerList::Start(const std::string& host_folder) {
  {
    const std::lock_guard starting(start_stop_mutex_);
    if (running_) return true;
    OpenSockets();
    const std::lock_guard lock(mutex_);
    ini_path_ = JoinPath(host_folder, kIniFileName);
  }
  ReadIni();
  return running_;
}

void SRServerList::OpenSockets() {
  uint16_t index = 0;
  for (const Ipv4Address address : LocalAddresses()) {
    auto socket = std::make_unique<SRSocket>(*this, address, port_, instance_id_, index++);
    if (!socket->Start()) continue;
    const std::lock_guard lock(mutex_);
    sockets_.push_back(std::move(socket));
    running_ = true;
  }
}

void SRServerList::Stop() {
  const std::lock_guard stopping(start_stop_mutex_);
  Withdraw({.port = 0});
  std::unique_lock lock(mutex_);
  auto sockets = std::exchange(sockets_, {});
  lock.unlock();  // Their threads may need it in order to end.
  sockets.clear();
  running_ = false;
}

void SRServerList::AddServer(const ServerEntry& entry, bool hello_first) {
  std::unique_lock lock(mutex_);
  if (!hello_first) Measure(entry);
  known_.AddIfNew(entry);
  lock.unlock();
  if (hello_first) {
    SendHelloToAll(entry.address);
  } else if (CallChangeCallback()) {
    change_event_.Set();
  }
}

// The entry with the very same port is smoothed twice, and so follows its own measurements more closely.
void SRServerList::Measure(const ServerEntry& entry) {
  for (ServerEntry& known : known_) {
    if (known.address != entry.address) continue;
    known.round_trip = Smoothed(known.round_trip, entry.round_trip);
    if (entry.time != 0) known.time = entry.time;
    if (known.kind == ServerKind::kAny) known.kind = entry.kind;
  }
  if (ServerEntry* const known = known_.Find(entry)) {
    known->round_trip = Smoothed(known->round_trip, entry.round_trip);
    known->kind = entry.kind;
    known->time = entry.time;
  }
}

void SRServerList::RemoveServer(const ServerEntry& entry) {
  std::unique_lock lock(mutex_);
  known_.Remove(entry);
  lock.unlock();
  CallChangeCallback();
}

ServerList SRServerList::GetCandidates(ServerKind kind) const {
  const std::lock_guard lock(mutex_);
  ServerList candidates;
  for (const ServerEntry& known : known_) {
    if ((kind == ServerKind::kAny || known.kind == kind) && ServesClients(known)) candidates.push_back(known);
  }
  return candidates;
}

bool SRServerList::GetEntry(ServerEntry& entry) const {
  const std::lock_guard lock(mutex_);
  const ServerEntry* const known = known_.Find(entry);
  if (!known) return false;
  entry.round_trip = known->round_trip;
  entry.time = known->time;
  return true;
}

bool SRServerList::SetRoundTrip(const ServerEntry& entry) {
  const std::lock_guard lock(mutex_);
  ServerEntry* const known = known_.Find(entry);
  if (known) known->round_trip = entry.round_trip;
  return known != nullptr;
}

std::vector<Ipv4Address> SRServerList::CollectAddresses(uint16_t socket_index) {
  const std::lock_guard lock(mutex_);
  if (socket_index == 0) PenalizeSilentServers();
  return DistinctAddresses();
}

void SRServerList::PenalizeSilentServers() {
  for (ServerEntry& known : known_) {
    if (known.round_trip != kNotMeasured && known.time < last_aging_time_) {
      known.round_trip = PenalizedRoundTrip(known.round_trip);
    }
  }
  last_aging_time_ = ETime::Now().value();
}

std::vector<Ipv4Address> SRServerList::DistinctAddresses() const {
  std::vector<Ipv4Address> addresses;
  for (const ServerEntry& known : known_) {
    if (addresses.empty() || addresses.back() != known.address) addresses.push_back(known.address);
  }
  return addresses;
}

void SRServerList::SendHelloToAll(Ipv4Address address) {
  const std::lock_guard lock(mutex_);
  for (const auto& socket : sockets_) socket->QueueHello(address);
}

void SRServerList::ReadIni() {
  std::unique_lock lock(mutex_);
  const std::string path = ini_path_;
  lock.unlock();
  const std::string text = ReadFileText(path).value_or("");
  for (const std::string_view line : SplitLines(text)) {
    if (const auto address = ResolveHostAddress(Trim(line))) SendHelloToAll(*address);
  }
}

bool SRServerList::WriteIni() const {
  std::unique_lock lock(mutex_);
  const std::string path = ini_path_;
  const std::vector<Ipv4Address> addresses = DistinctAddresses();
  lock.unlock();
  std::string text;
  for (const Ipv4Address address : addresses) text.append(address.ToString()).append(kLineEnd);
  return WriteWholeFile(path, text);
}

void SRServerList::Announce(const ServerEntry& entry) {
  const std::lock_guard lock(mutex_);
  const auto earlier = std::ranges::find_if(announced_, [&](const auto& each) { return IsSameService(each, entry); });
  if (earlier != announced_.end()) {
    *earlier = entry;
  } else {
    announced_.push_back(entry);
  }
  QueueNotice(entry, /*present=*/true);
}

void SRServerList::Withdraw(const ServerEntry& entry) {
  const std::lock_guard lock(mutex_);
  if (entry.port == 0) {
    for (const ServerEntry& each : std::exchange(announced_, {})) QueueNotice(each, /*present=*/false);
  } else {
    std::erase_if(announced_, [&](const ServerEntry& each) { return IsSameService(each, entry); });
    QueueNotice(entry, /*present=*/false);
  }
}

void SRServerList::QueueNotice(const ServerEntry& entry, bool present) {
  for (const auto& socket : sockets_) socket->QueueNotice(entry, present);
}

ServerList SRServerList::CopyAnnounced() const {
  const std::lock_guard lock(mutex_);
  return announced_;
}

void SRServerList::SetChangeCallback(std::function<void()> callback) {
  const std::lock_guard lock(mutex_);
  change_callback_ = std::move(callback);
}

bool SRServerList::CallChangeCallback() {
  std::unique_lock lock(mutex_);
  const std::function<void()> callback = change_callback_;
  lock.unlock();
  if (callback) callback();
  return callback != nullptr;
}

}  // namespace velmora
