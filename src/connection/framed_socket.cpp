#include "connection/framed_socket.h"

#include <optional>

#include "foundation/numbers.h"

namespace velmora {
namespace {

constexpr int32_t kSmallestReceiveBuffer = 16384;
constexpr Millis kOneTry = 1000;
constexpr int kTriesWithoutBuffers = 50;
constexpr Millis kPauseWithoutBuffers = 100;

std::optional<Endpoint> ResolveServer(std::string_view host, uint16_t port) {
  if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = static_cast<uint16_t>(ParseInt(host.substr(colon + 1)));
    host = host.substr(0, colon);
  }
  const auto address = ResolveHostAddress(host);
  if (!address) return std::nullopt;
  return Endpoint{*address, port};
}

}  // namespace

SocketError FramedSocket::Connect(std::string_view host, uint16_t port, const std::atomic<bool>& cancelled) {
  const auto server = ResolveServer(host, port);
  if (!server) return IsDottedForm(host) ? SocketError::kAddressNotAvailable : SocketError::kHostNotFound;
  if (!waiter_.IsUsable()) return SocketError::kNoBuffers;

  TcpSocket socket;
  SocketError error = socket.BeginConnect(*server);
  if (error == SocketError::kNone) error = AwaitConnection(socket, cancelled);
  if (error != SocketError::kNone) return error;
  socket.RaiseReceiveBuffer(kSmallestReceiveBuffer);
  return Attach(std::move(socket)) ? SocketError::kNone : SocketError::kNoBuffers;
}

SocketError FramedSocket::AwaitConnection(const TcpSocket& socket, const std::atomic<bool>& cancelled) {
  while (!cancelled) {
    if (waiter_.Wait(socket, {.write = true}, kOneTry).write) return socket.ConnectResult();
  }
  return SocketError::kConnectionAborted;
}

bool FramedSocket::Attach(TcpSocket socket) {
  const std::lock_guard send_lock(send_mutex_);
  const std::lock_guard receive_lock(receive_mutex_);
  if (!socket.IsOpen() || !incoming_.Reset()) return false;
  outgoing_.Clear();
  socket_ = std::move(socket);
  open_ = true;
  return true;
}

void FramedSocket::Close(bool abortive) {
  const std::lock_guard send_lock(send_mutex_);
  if (!open_.exchange(false)) return;
  // The reader waits under the receive lock.
  waiter_.Interrupt();
  const std::lock_guard receive_lock(receive_mutex_);
  socket_.Close(abortive);
  outgoing_.Clear();
}

void FramedSocket::ShutDown() {
  const std::lock_guard lock(send_mutex_);
  if (open_) socket_.ShutDown();
}

uint8_t* FramedSocket::AllocSend(uint32_t size) {
  std::unique_lock lock(send_mutex_);
  uint8_t* const message = open_ ? outgoing_.Reserve(size) : nullptr;
  if (message) lock.release();
  return message;
}

bool FramedSocket::Send(bool urgent, uint32_t length) {
  const std::lock_guard lock(send_mutex_, std::adopt_lock);
  outgoing_.Commit(urgent, length);
  if (outgoing_.IsWriteInFlight()) return true;
  const bool written = WriteQueued();
  if (outgoing_.IsWriteInFlight()) waiter_.Interrupt();
  return written;
}

bool FramedSocket::OnWriteComplete() {
  const std::lock_guard lock(send_mutex_);
  return open_ && WriteQueued();
}

bool FramedSocket::WriteQueued() {
  bool all_written = true;
  for (auto bytes = outgoing_.NextWrite(); !bytes.empty(); bytes = outgoing_.NextWrite()) {
    const TcpSocket::Transfer sent = socket_.Send(bytes);
    if (sent.error == SocketError::kWouldBlock) break;
    outgoing_.Written(sent.size);
    bytes_sent_ += static_cast<uint32_t>(sent.size);
    if (sent.error == SocketError::kNone) continue;

    // Behind half a frame the peer could understand nothing more.
    if (outgoing_.IsWritePartlyDone()) socket_.ShutDown();
    outgoing_.AbandonWrite();
    all_written = false;
  }
  return all_written;
}

bool FramedSocket::IsWriteInFlight() const {
  const std::lock_guard lock(send_mutex_);
  return outgoing_.IsWriteInFlight();
}

size_t FramedSocket::pending_capacity() const {
  const std::lock_guard lock(send_mutex_);
  return outgoing_.pending_capacity();
}

Readiness FramedSocket::Wait(Deadline deadline) {
  const Readiness wanted{.read = true, .write = IsWriteInFlight()};
  const std::lock_guard lock(receive_mutex_);
  if (!open_) return {.read = true};
  return waiter_.Wait(socket_, wanted, deadline.BlockingSpan());
}

TcpSocket::Transfer FramedSocket::Receive() {
  const std::lock_guard lock(receive_mutex_);
  for (int tries = 1; open_; ++tries) {
    const TcpSocket::Transfer read = socket_.Receive(incoming_.FreeSpace());
    incoming_.Commit(read.size);
    bytes_received_ += static_cast<uint32_t>(read.size);
    if (read.error != SocketError::kNoBuffers || tries == kTriesWithoutBuffers) return read;
    Clock::Sleep(kPauseWithoutBuffers);
  }
  return {.error = SocketError::kNotConnected};
}

std::span<const uint8_t> FramedSocket::ReceiveAlloc() {
  auto message = NextMessage();
  if (message.empty() && Receive().size > 0) message = NextMessage();
  if (message.empty()) return {};
  held_message_.assign(message.begin(), message.end());
  receive_mutex_.lock();
  return held_message_;
}

void FramedSocket::ReleaseReceive() {
  held_message_ = EVector<uint8_t>();
  receive_mutex_.unlock();
}

size_t FramedSocket::RecvExact(std::span<uint8_t> out, int16_t tries) {
  size_t received = incoming_.TakeBytes(out);
  Deadline this_try = Deadline::After(kOneTry);
  while (received < out.size() && tries > 0) {
    const Readiness ready = Wait(this_try);
    if (ready.write) OnWriteComplete();
    if (ready.read) {
      const TcpSocket::Transfer read = Receive();
      if (read.size == 0 && read.error != SocketError::kWouldBlock) return 0;
      received += incoming_.TakeBytes(out.subspan(received));
    } else if (this_try.HasPassed()) {
      --tries;
      this_try = Deadline::After(kOneTry);
    }
  }
  return received;
}

}  // namespace velmora
