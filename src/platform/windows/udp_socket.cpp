#include "platform/udp_socket.h"

#include <winsock2.h>

#include "platform/socket_address.h"
#include "platform/windows/unique_handle.h"

namespace velmora {
namespace {

// A non-blocking datagram socket. Every call on one that could not be opened fails.
class Socket {
 public:
  Socket() : socket_(StartSockets() ? socket(AF_INET, SOCK_DGRAM, 0) : INVALID_SOCKET) {
    u_long on = 1;
    ioctlsocket(socket_, static_cast<long>(FIONBIO), &on);
    SetHandleInformation(reinterpret_cast<HANDLE>(socket_), HANDLE_FLAG_INHERIT, 0);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }

  SOCKET get() const { return socket_; }

 private:
  const SOCKET socket_;
};

bool AllowBroadcasts(const Socket& socket) {
  const BOOL on = TRUE;
  return setsockopt(socket.get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

}  // namespace

bool SendDatagram(Endpoint to, std::span<const uint8_t> bytes) {
  if (!IsAdmitted(to)) return false;
  const Socket socket;
  const SocketAddress address(to);
  return AllowBroadcasts(socket) && sendto(socket.get(), reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<int>(bytes.size()), 0, &address.generic, sizeof address) >= 0;
}

struct UdpSocket::Handles {
  UniqueHandle interrupt{CreateEventA(nullptr, /*bManualReset=*/TRUE, FALSE, nullptr)};
  UniqueHandle readable{CreateEventA(nullptr, /*bManualReset=*/FALSE, FALSE, nullptr)};
  Socket socket;
};

UdpSocket::UdpSocket() = default;

UdpSocket::~UdpSocket() = default;

SocketError UdpSocket::BindAdmitted(Endpoint local) {
  auto handles = std::make_unique<Handles>();
  if (!handles->interrupt || !handles->readable) return SocketError::kNoBuffers;
  const SocketAddress address(local);
  if (!AllowBroadcasts(handles->socket) || bind(handles->socket.get(), &address.generic, sizeof address) != 0 ||
      WSAEventSelect(handles->socket.get(), handles->readable.get(), FD_READ) != 0) {
    return LastSocketError();
  }
  handles_ = std::move(handles);
  return SocketError::kNone;
}

void UdpSocket::Close() { handles_.reset(); }

std::optional<UdpSocket::Datagram> UdpSocket::Receive(std::span<uint8_t> buffer) {
  if (!handles_) return std::nullopt;
  const HANDLE events[] = {handles_->interrupt.get(), handles_->readable.get()};
  // Every recvfrom() has the event set again if more is waiting.
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    SocketAddress source;
    int source_size = sizeof source;
    const int size = recvfrom(handles_->socket.get(), reinterpret_cast<char*>(buffer.data()),
                              static_cast<int>(buffer.size()), 0, &source.generic, &source_size);
    if (size >= 0) return Datagram{source.address(), buffer.first(static_cast<size_t>(size))};
    const int error = WSAGetLastError();
    if (error == WSAEMSGSIZE) return Datagram{source.address(), buffer};
    if (error != WSAEWOULDBLOCK) break;
  }
  return std::nullopt;
}

void UdpSocket::Interrupt() {
  if (handles_) SetEvent(handles_->interrupt.get());
}

}  // namespace velmora
