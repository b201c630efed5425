#include "platform/tcp_socket.h"

#include <winsock2.h>

#include <algorithm>
#include <climits>

#include "platform/socket_address.h"
#include "platform/windows/unique_handle.h"

namespace velmora {
namespace {

template <typename Value>
void SetOption(SOCKET socket, int level, int option, Value value) {
  setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value);
}

std::optional<int> GetOption(SOCKET socket, int option) {
  int value = 0;
  int size = sizeof value;
  if (getsockopt(socket, SOL_SOCKET, option, reinterpret_cast<char*>(&value), &size) != 0) return std::nullopt;
  return value;
}

int ToLength(size_t size) { return static_cast<int>(std::min<size_t>(size, INT_MAX)); }

TcpSocket::Transfer ToTransfer(int result) {
  if (result < 0) return {.error = LastSocketError()};
  return {.size = static_cast<size_t>(result)};
}

fd_set SetOf(SOCKET socket, bool included) { return {included ? 1U : 0U, {socket}}; }

}  // namespace

struct TcpSocket::Handles {
  // Null when there is no socket to own.
  static std::unique_ptr<Handles> Own(SOCKET socket) {
    if (socket == INVALID_SOCKET) return nullptr;
    auto handles = std::make_unique<Handles>(socket);
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    SetOption(socket, IPPROTO_TCP, TCP_NODELAY, BOOL{TRUE});
    // This also makes the socket non-blocking.
    constexpr long kEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
    if (!handles->activity || WSAEventSelect(socket, handles->activity.get(), kEvents) != 0) return nullptr;
    return handles;
  }

  static std::unique_ptr<Handles> Open() { return StartSockets() ? Own(::socket(AF_INET, SOCK_STREAM, 0)) : nullptr; }

  explicit Handles(SOCKET owned) : socket(owned) {}
  ~Handles() { closesocket(socket); }

  const SOCKET socket;
  UniqueHandle activity{CreateEventA(nullptr, /*bManualReset=*/TRUE, FALSE, nullptr)};
};

TcpSocket::TcpSocket() = default;
TcpSocket::TcpSocket(TcpSocket&&) noexcept = default;
TcpSocket& TcpSocket::operator=(TcpSocket&&) noexcept = default;
TcpSocket::~TcpSocket() = default;

SocketError TcpSocket::StartConnecting(Endpoint server) {
  auto handles = Handles::Open();
  if (!handles) return SocketError::kNoBuffers;
  const SocketAddress address(server);
  if (connect(handles->socket, &address.generic, sizeof address) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
    return LastSocketError();
  }
  handles_ = std::move(handles);
  return SocketError::kNone;
}

SocketError TcpSocket::ConnectResult() const {
  if (!handles_) return SocketError::kNotConnected;
  const auto error = GetOption(handles_->socket, SO_ERROR);
  return error ? ToSocketError(*error) : LastSocketError();
}

TcpSocket::Transfer TcpSocket::Receive(std::span<uint8_t> buffer) {
  return ToTransfer(recv(handles_->socket, reinterpret_cast<char*>(buffer.data()), ToLength(buffer.size()), 0));
}

TcpSocket::Transfer TcpSocket::Send(std::span<const uint8_t> bytes) {
  return ToTransfer(send(handles_->socket, reinterpret_cast<const char*>(bytes.data()), ToLength(bytes.size()), 0));
}

Readiness TcpSocket::Poll(Readiness wanted, uint32_t timeout_ms) const {
  fd_set readable = SetOf(handles_->socket, wanted.read);
  fd_set writable = SetOf(handles_->socket, wanted.write);
  // A failed attempt to connect shows only here.
  fd_set failed = SetOf(handles_->socket, wanted.write);
  timeval timeout{static_cast<long>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000 * 1000)};
  const int count = select(0, &readable, &writable, &failed, &timeout);
  if (count < 0) return wanted;
  if (count == 0) return {};
  return {.read = readable.fd_count > 0, .write = writable.fd_count > 0 || failed.fd_count > 0};
}

void TcpSocket::RaiseReceiveBuffer(int32_t minimum_size) {
  const SOCKET socket = handles_->socket;
  if (GetOption(socket, SO_RCVBUF) < minimum_size) SetOption(socket, SOL_SOCKET, SO_RCVBUF, minimum_size);
}

void TcpSocket::ShutDown() { shutdown(handles_->socket, SD_BOTH); }

void TcpSocket::Close(bool abortive) {
  if (handles_ && abortive) SetOption(handles_->socket, SOL_SOCKET, SO_LINGER, linger{1, 0});
  handles_.reset();
}

struct SocketWaiter::Signal {
  UniqueHandle event{CreateEventA(nullptr, /*bManualReset=*/FALSE, FALSE, nullptr)};
};

SocketWaiter::SocketWaiter() : signal_(std::make_unique<Signal>()) {}

SocketWaiter::~SocketWaiter() = default;

bool SocketWaiter::IsUsable() const { return static_cast<bool>(signal_->event); }

Readiness SocketWaiter::Wait(const TcpSocket& socket, Readiness wanted, uint32_t timeout_ms) {
  // The socket's event reports changes only, so the state is asked for before and after.
  const TcpSocket::Handles& handles = *socket.handles_;
  WSANETWORKEVENTS changes;
  WSAEnumNetworkEvents(handles.socket, handles.activity.get(), &changes);
  if (const Readiness ready = socket.Poll(wanted, 0); ready.read || ready.write) return ready;
  const HANDLE events[] = {signal_->event.get(), handles.activity.get()};
  if (WaitForMultipleObjects(2, events, FALSE, timeout_ms) == WAIT_TIMEOUT) return {};
  return socket.Poll(wanted, 0);
}

void SocketWaiter::Interrupt() { SetEvent(signal_->event.get()); }

SocketError TcpSocket::StartListening(Endpoint local, uint16_t& port) {
  auto handles = Handles::Open();
  if (!handles) return SocketError::kNoBuffers;
  SocketAddress address(local);
  int size = sizeof address;
  if (bind(handles->socket, &address.generic, size) != 0 || listen(handles->socket, SOMAXCONN) != 0 ||
      getsockname(handles->socket, &address.generic, &size) != 0) {
    return LastSocketError();
  }
  handles_ = std::move(handles);
  port = ntohs(address.ipv4.sin_port);
  return SocketError::kNone;
}

TcpSocket TcpSocket::TakeIncoming() {
  TcpSocket accepted;
  accepted.handles_ = Handles::Own(accept(handles_->socket, nullptr, nullptr));
  return accepted;
}

}  // namespace velmora
