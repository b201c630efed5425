#include "connection/sr_socket.h"

#include <algorithm>
#include <utility>

#include "connection/server_discovery.h"
#include "connection/thread_failures.h"
#include "foundation/etime.h"

namespace velmora {
namespace {

constexpr Millis kGreetingPeriod = 60'000;
constexpr Millis kSuspiciousSilence = 120'000;
constexpr Millis kPauseAfterHello = 10;
constexpr size_t kLargestDatagram = 65535;

// Our way to the one who replied, and from there to the server.
uint16_t RoundTripOf(const ServerReport& report) {
  if (report.is_notice()) return kNotMeasured;
  const uint64_t onward = report.server.round_trip == kNotMeasured ? 0 : report.server.round_trip;
  return static_cast<uint16_t>(std::min<uint64_t>(Clock::Since(report.hello_sent_at) + onward, kLongestRoundTrip));
}

}  // namespace

SRSocket::SRSocket(SRServerList& owner, Ipv4Address local_address, uint16_t port, uint32_t instance_id, uint16_t index)
    : owner_(owner),
      port_(port),
      instance_id_(instance_id),
      index_(index),
      local_address_(local_address),
      receive_buffer_(kLargestDatagram),
      last_heard_(Clock::Now()) {}

SRSocket::~SRSocket() {
  stop_.Set();
  wake_.Set();
  sender_.Join();
  StopReceiver();
}

bool SRSocket::Start() {
  return Open() && sender_.Start([this] { RunSender(); });
}

void SRSocket::QueueHello(Ipv4Address address) {
  const std::lock_guard lock(queue_mutex_);
  if (std::ranges::find(hellos_, address) == hellos_.end()) hellos_.push_back(address);
  wake_.Set();
}

void SRSocket::QueueNotice(const ServerEntry& server, bool present) {
  const std::lock_guard lock(queue_mutex_);
  notices_.push_back({.present = present, .instance_id = instance_id_, .server = server});
  wake_.Set();
}

// Discovery repeats itself, so on both threads a step that lacks memory is simply left out.
void SRSocket::RunSender() {
  Deadline next_greeting = Deadline::After(kGreetingPeriod);
  SurviveMemoryShortage([this] {
    SendHello(kBroadcastAddress);
    SendHello(DirectedBroadcast(local_address_));
  });
  for (bool stopping = false; !stopping;) {
    wake_.WaitUntil(next_greeting);
    stopping = stop_.IsSet();
    SurviveMemoryShortage([&] {
      SendQueuedNotices();
      if (stopping) return;
      SendQueuedHellos();
      if (!next_greeting.HasPassed()) return;
      next_greeting = Deadline::After(kGreetingPeriod);
      GreetKnownServers();
    });
  }
}

void SRSocket::SendQueuedNotices() {
  std::unique_lock lock(queue_mutex_);
  const std::vector<ServerReport> notices = std::exchange(notices_, {});
  lock.unlock();
  for (const ServerReport& notice : notices) SendDatagram({kBroadcastAddress, port_}, EncodeServerReport(notice));
}

// Paced, so that one measurement does not delay the next.
void SRSocket::SendQueuedHellos() {
  do {
    std::unique_lock lock(queue_mutex_);
    if (hellos_.empty()) return;
    const Ipv4Address address = hellos_.front();
    hellos_.pop_front();
    lock.unlock();
    SendHello(address);
  } while (!stop_.WaitFor(kPauseAfterHello));
}

void SRSocket::GreetKnownServers() {
  if (Clock::Since(last_heard_) > kSuspiciousSilence) {
    CheckLocalAddress();
    if (!receiving_ && !Open()) return;
  }
  const std::vector<Ipv4Address> addresses = owner_.CollectAddresses(index_);
  for (auto address = addresses.rbegin(); address != addresses.rend(); ++address) SendHello(*address);
}

void SRSocket::SendHello(Ipv4Address address) const {
  SendDatagram({address, port_}, EncodeHello({instance_id_, Clock::Now(), bound_port_}));
}

// Lets go of an address that this machine no longer has, so that Open() takes the new one.
void SRSocket::CheckLocalAddress() {
  const std::vector<Ipv4Address> addresses = LocalAddresses();
  if (index_ >= addresses.size() || addresses[index_] == local_address_) return;
  StopReceiver();
  local_address_ = addresses[index_];
}

// Every further process on this machine gets the next lower port.
bool SRSocket::Open() {
  StopReceiver();
  for (bound_port_ = port_; bound_port_ > 0; --bound_port_) {
    const SocketError error = socket_.Bind({local_address_, bound_port_});
    if (error == SocketError::kAddressInUse || error == SocketError::kAccessDenied) continue;
    if (error != SocketError::kNone) return false;
    receiving_ = true;
    if (receiver_.Start([this] { RunReceiver(); })) return true;
    receiving_ = false;
    return false;
  }
  return false;
}

void SRSocket::StopReceiver() {
  socket_.Interrupt();
  receiver_.Join();
  socket_.Close();
}

void SRSocket::RunReceiver() {
  while (const auto datagram = socket_.Receive(receive_buffer_)) {
    last_heard_ = Clock::Now();
    SurviveMemoryShortage([&] { OnDatagram(*datagram); });
  }
  receiving_ = false;
}

void SRSocket::OnDatagram(const UdpSocket::Datagram& datagram) {
  if (const auto hello = ParseHello(datagram.bytes)) {
    OnHello(*hello, datagram.source);
  } else if (const auto report = ParseServerReport(datagram.bytes)) {
    OnServerReport(*report);
  }
}

void SRSocket::OnHello(const Hello& hello, Ipv4Address source) const {
  if (hello.instance_id == instance_id_) return;
  ServerReport reply{.instance_id = hello.reply_port ? hello.instance_id : instance_id_,
                     .hello_sent_at = hello.sent_at};
  for (const ServerEntry& server : owner_.CopyAnnounced()) {
    reply.server = server;
    if (IsOnNetworkOf(local_address_, source)) reply.server.address = local_address_;
    SendDatagram({source, hello.reply_port.value_or(port_)}, EncodeServerReport(reply));
  }
}

void SRSocket::OnServerReport(const ServerReport& report) {
  const bool own_id = report.instance_id == instance_id_;
  const bool meant_for_us = report.is_notice() ? !own_id : own_id || report.short_form;
  if (!meant_for_us) return;
  ServerEntry server = report.server;
  server.time = ETime::Now().value();
  server.round_trip = RoundTripOf(report);
  if (report.present) {
    owner_.AddServer(server, /*hello_first=*/false);
  } else {
    owner_.RemoveServer(server);
  }
}

}  // namespace velmora
