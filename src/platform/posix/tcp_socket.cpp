#include "platform/tcp_socket.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/posix/descriptor.h"
#include "platform/socket_address.h"

namespace velmora {
namespace {

constexpr int kSocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;

template <typename Value>
void SetOption(int socket, int level, int option, Value value) {
  setsockopt(socket, level, option, &value, sizeof value);
}

std::optional<int> GetOption(int socket, int option) {
  int value = 0;
  socklen_t size = sizeof value;
  if (getsockopt(socket, SOL_SOCKET, option, &value, &size) != 0) return std::nullopt;
  return value;
}

TcpSocket::Transfer ToTransfer(ssize_t result) {
  if (result >= 0) return {.size = static_cast<size_t>(result)};
  return {.error = errno == EWOULDBLOCK || errno == EINTR ? SocketError::kWouldBlock : LastSocketError()};
}

// Also returns when `interrupt`, unless it is -1, is signalled, and takes that signal.
Readiness WaitFor(int socket, Readiness wanted, int interrupt, uint32_t timeout_ms) {
  const auto events = static_cast<short>((wanted.read ? POLLIN : 0) | (wanted.write ? POLLOUT : 0));
  pollfd watched[] = {{socket, events, 0}, {interrupt, POLLIN, 0}};
  if (poll(watched, std::size(watched), static_cast<int>(std::min<uint32_t>(timeout_ms, INT_MAX))) <= 0) return {};
  eventfd_t signals = 0;
  if (watched[1].revents != 0) eventfd_read(interrupt, &signals);
  const auto is_ready = [&](int event) { return (watched[0].revents & (event | POLLERR | POLLHUP | POLLNVAL)) != 0; };
  return {.read = wanted.read && is_ready(POLLIN), .write = wanted.write && is_ready(POLLOUT)};
}

}  // namespace

struct TcpSocket::Handles {
  // Null when there is no socket to own.
  static std::unique_ptr<Handles> Own(Descriptor socket) {
    if (!socket) return nullptr;
    SetOption(socket.get(), IPPROTO_TCP, TCP_NODELAY, 1);
    return std::make_unique<Handles>(std::move(socket));
  }

  static std::unique_ptr<Handles> Open() { return Own(Descriptor(::socket(AF_INET, SOCK_STREAM | kSocketFlags, 0))); }

  explicit Handles(Descriptor owned) : socket(std::move(owned)) {}

  Descriptor socket;
};

TcpSocket::TcpSocket() = default;
TcpSocket::TcpSocket(TcpSocket&&) noexcept = default;
TcpSocket& TcpSocket::operator=(TcpSocket&&) noexcept = default;
TcpSocket::~TcpSocket() = default;

SocketError TcpSocket::StartConnecting(Endpoint server) {
  auto handles = Handles::Open();
  if (!handles) return LastSocketError();
  const SocketAddress address(server);
  if (connect(handles->socket.get(), &address.generic, sizeof address) != 0 && errno != EINPROGRESS) {
    return LastSocketError();
  }
  handles_ = std::move(handles);
  return SocketError::kNone;
}

SocketError TcpSocket::ConnectResult() const {
  if (!handles_) return SocketError::kNotConnected;
  const auto error = GetOption(handles_->socket.get(), SO_ERROR);
  if (!error) return LastSocketError();
  return *error == 0 ? SocketError::kNone : ToSocketError(*error);
}

TcpSocket::Transfer TcpSocket::Receive(std::span<uint8_t> buffer) {
  return ToTransfer(recv(handles_->socket.get(), buffer.data(), buffer.size(), 0));
}

TcpSocket::Transfer TcpSocket::Send(std::span<const uint8_t> bytes) {
  return ToTransfer(send(handles_->socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
}

Readiness TcpSocket::Poll(Readiness wanted, uint32_t timeout_ms) const {
  return WaitFor(handles_->socket.get(), wanted, -1, timeout_ms);
}

void TcpSocket::RaiseReceiveBuffer(int32_t minimum_size) {
  const int socket = handles_->socket.get();
  if (GetOption(socket, SO_RCVBUF) < minimum_size) SetOption(socket, SOL_SOCKET, SO_RCVBUF, minimum_size);
}

void TcpSocket::ShutDown() { shutdown(handles_->socket.get(), SHUT_RDWR); }

void TcpSocket::Close(bool abortive) {
  if (handles_ && abortive) SetOption(handles_->socket.get(), SOL_SOCKET, SO_LINGER, linger{1, 0});
  handles_.reset();
}

struct SocketWaiter::Signal {
  Descriptor event{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
};

SocketWaiter::SocketWaiter() : signal_(std::make_unique<Signal>()) {}

SocketWaiter::~SocketWaiter() = default;

bool SocketWaiter::IsUsable() const { return static_cast<bool>(signal_->event); }

Readiness SocketWaiter::Wait(const TcpSocket& socket, Readiness wanted, uint32_t timeout_ms) {
  return WaitFor(socket.handles_->socket.get(), wanted, signal_->event.get(), timeout_ms);
}

void SocketWaiter::Interrupt() { eventfd_write(signal_->event.get(), 1); }

SocketError TcpSocket::StartListening(Endpoint local, uint16_t& port) {
  auto handles = Handles::Open();
  if (!handles) return LastSocketError();
  const int socket = handles->socket.get();
  SetOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
  SocketAddress address(local);
  socklen_t size = sizeof address;
  if (bind(socket, &address.generic, size) != 0 || listen(socket, SOMAXCONN) != 0 ||
      getsockname(socket, &address.generic, &size) != 0) {
    return LastSocketError();
  }
  handles_ = std::move(handles);
  port = ntohs(address.ipv4.sin_port);
  return SocketError::kNone;
}

TcpSocket TcpSocket::TakeIncoming() {
  TcpSocket accepted;
  accepted.handles_ = Handles::Own(Descriptor(accept4(handles_->socket.get(), nullptr, nullptr, kSocketFlags)));
  return accepted;
}

}  // namespace velmora
