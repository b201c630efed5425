#include "router/peer.h"

#include <algorithm>
#include <array>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora::router {
namespace {

using std::chrono::steady_clock;

constexpr std::chrono::seconds kLongestStall(30);

uint32_t MillisecondsUntil(steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
  return static_cast<uint32_t>(std::max<int64_t>(left.count(), 0));
}

}  // namespace

std::vector<uint8_t> Frame(std::span<const uint8_t> message) {
  return ByteWriter().U16(static_cast<uint16_t>(message.size())).Bytes(message).Take();
}

std::optional<Message> Peer::Receive(std::chrono::milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  while (true) {
    if (auto message = TakeMessage()) return message;
    if (ended_) return std::nullopt;
    if (socket_.Poll({.read = true}, MillisecondsUntil(deadline)).read) {
      ReadAvailable();
    } else if (steady_clock::now() >= deadline) {
      return std::nullopt;
    }
  }
}

bool Peer::SendBytes(std::span<const uint8_t> bytes) {
  const std::lock_guard guard(send_mutex_);
  auto deadline = steady_clock::now() + kLongestStall;
  while (!bytes.empty()) {
    const TcpSocket::Transfer sent = socket_.Send(bytes);
    if (sent.error == SocketError::kNone) {
      bytes = bytes.subspan(sent.size);
      deadline = steady_clock::now() + kLongestStall;
    } else if (sent.error == SocketError::kWouldBlock && steady_clock::now() < deadline) {
      socket_.Poll({.write = true}, MillisecondsUntil(deadline));
    } else {
      return false;
    }
  }
  return true;
}

std::optional<Message> Peer::TakeMessage() {
  ByteReader in(received_);
  const auto payload = in.Bytes(in.U16());
  if (!in.ok()) return std::nullopt;
  Message message(payload.begin(), payload.end());
  received_.erase(received_.begin(), received_.begin() + static_cast<ptrdiff_t>(in.position()));
  return message;
}

void Peer::ReadAvailable() {
  std::array<uint8_t, 16384> buffer;
  const TcpSocket::Transfer read = socket_.Receive(buffer);
  received_.insert(received_.end(), buffer.data(), buffer.data() + read.size);
  ended_ = read.size == 0 && read.error != SocketError::kWouldBlock;
}

}  // namespace velmora::router
