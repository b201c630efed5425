// What the connection itself says and understands: logon, echo and files.
#include <algorithm>
#include <array>

#include "connection/file_names.h"
#include "connection/file_sender.h"
#include "connection/router_connection.h"
#include "foundation/byte_writer.h"
#include "foundation/text.h"
#include "platform/path.h"

namespace velmora {
namespace {

constexpr int32_t kSlowRoundTrip = 2000;

}  // namespace

bool RouterConnection::SendFrame(std::span<const uint8_t> message) {
  uint8_t* const room = AllocSend(static_cast<uint32_t>(message.size()));
  if (!room) return false;
  std::ranges::copy(message, room);
  return Send();
}

bool RouterConnection::SendRequest(std::span<const uint8_t> message) { return IsLoggedOn() && SendFrame(message); }

bool RouterConnection::SendRequest(MessageType type, std::span<const uint8_t> body) {
  return SendRequest(ByteWriter().U8(ToByte(type)).Bytes(body).bytes());
}

void RouterConnection::HandleBaseMessage(std::span<const uint8_t> message) {
  if (OnMessage(message)) return;
  switch (static_cast<MessageType>(message[0])) {
    case MessageType::kLogon:
      return HandleLogonReply(message);
    case MessageType::kEcho:
      return HandleEchoReply(message);
    case MessageType::kFileRequest:
      return HandleFileRequest(message);
    case MessageType::kFileData:
      return HandleFileData(message);
    default:
      return;
  }
}

bool RouterConnection::SendLogon(std::optional<std::string_view> user, std::string_view password) {
  logon_.ClearAsked();
  return !IsLogoffForced() && logon_.Replace(user, password) && SendLogon();
}

bool RouterConnection::SendLogon() {
  logon_.ClearAsked();
  if (IsLogoffForced() || !IsConnected()) return false;
  if (!ChangeStatus(ConnectionStatus::kLoggingOn, /*even_if_unchanged=*/false)) return !IsShuttingDown();
  AnnounceStatus(ConnectionStatus::kLoggingOn, {});

  host_address_.CreateHostAddressMapping();
  const Ipv4Address host = LogonLogAndHostIP();
  if (!version_known_.exchange(true)) GetOwnVersion();
  ++logons_awaiting_reply_;
  return SendFrame(logon_.BuildMessage(host));
}

void RouterConnection::SendLogoff() {
  if (IsConnected()) SendFrame(std::array{ToByte(MessageType::kLogoff)});
}

// One that no logon awaits is a stray, which must not end a session.
void RouterConnection::HandleLogonReply(std::span<const uint8_t> message) {
  const auto reply = ParseLogonReply(message);
  if (!reply || !TakeLogonReply()) return;
  const bool accepted = reply->result == LogonResult::kAccepted;
  logon_.SetReply(*reply);
  logged_on_ = accepted;
  SetStatus(accepted ? ConnectionStatus::kLoggedOn : ConnectionStatus::kLogonRefused);
  OnLogonState(reply->result, reply->value);
  if (!IsShuttingDown()) logon_.Conclude();
}

bool RouterConnection::TakeLogonReply() {
  uint32_t awaiting = logons_awaiting_reply_.load();
  do {
    if (awaiting == 0) return false;
  } while (!logons_awaiting_reply_.compare_exchange_weak(awaiting, awaiting - 1));
  return true;
}

bool RouterConnection::SendLinkEcho() { return SendRequest(BuildLinkEcho(Clock::Now())); }

void RouterConnection::SendKeepAlive() { SendRequest(MessageType::kEcho, {}); }

void RouterConnection::HandleEchoReply(std::span<const uint8_t> message) {
  const auto sent_at = ParseEchoReply(message);
  if (!sent_at) return;
  if (echo_meter_.Measure(*sent_at, Clock::Now()) >= kSlowRoundTrip && IsBetterServerAvailable()) {
    SetStatus(ConnectionStatus::kBetterServerAvailable);
  }
}

bool RouterConnection::IsBetterServerAvailable() {
  ServerList servers;
  return GetServerList(servers) && HasMuchFasterServer(servers, server().address);
}

std::string RouterConnection::GetStatsText() const {
  return Format("Bytes Received %d\nEcho %dms, avg %dms\n", int64_t{bytes_received()}, last_round_trip(),
                echo_average());
}

void RouterConnection::ResetCounters() {
  bytes_received_ = 0;
  transport_->ResetCounters();
}

bool RouterConnection::RequestFile(std::string_view name, const std::string& local_path, bool with_size) {
  return IsLoggedOn() && SendFrame(files_.Request(name, local_path, with_size));
}

void RouterConnection::SendFile(const std::string& path, std::string_view name) {
  SendFileInChunks(path, name, [this](auto message) { return SendFrame(message); });
}

void RouterConnection::HandleFileRequest(std::span<const uint8_t> message) {
  const auto name = ParseFileRequest(message);
  if (!name) return;
  if (const auto plain_name = PlainFileName(*name)) SendFile(JoinPath(host_folder_, *plain_name), *name);
}

void RouterConnection::HandleFileData(std::span<const uint8_t> message) {
  if (const auto parsed = ParseFileMessage(message)) OnFileReceived(parsed->name, files_.ReceiveFileChunk(*parsed));
}

}  // namespace velmora
