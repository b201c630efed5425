#include "platform/udp_socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/posix/descriptor.h"
#include "platform/socket_address.h"

namespace velmora {
namespace {

Descriptor OpenSocket() { return Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

bool SwitchOn(const Descriptor& socket, int option) {
  const int on = 1;
  return setsockopt(socket.get(), SOL_SOCKET, option, &on, sizeof on) == 0;
}

bool BindTo(const Descriptor& socket, Endpoint local) {
  const SocketAddress address(local);
  return bind(socket.get(), &address.generic, sizeof address) == 0;
}

// A socket that is bound to one address hears no broadcasts on this system; they need a socket of their own.
Descriptor ListenForBroadcasts(uint16_t port) {
  const Endpoint everyone{kBroadcastAddress, port};
  if (!IsAdmitted(everyone)) return {};
  Descriptor socket = OpenSocket();
  if (!socket || !SwitchOn(socket, SO_REUSEADDR) || !BindTo(socket, everyone)) return {};
  return socket;
}

std::optional<UdpSocket::Datagram> TakeDatagram(int socket, std::span<uint8_t> buffer) {
  SocketAddress source;
  socklen_t source_size = sizeof source;
  const ssize_t size = recvfrom(socket, buffer.data(), buffer.size(), 0, &source.generic, &source_size);
  if (size < 0) return std::nullopt;
  return UdpSocket::Datagram{source.address(), buffer.first(static_cast<size_t>(size))};
}

}  // namespace

bool SendDatagram(Endpoint to, std::span<const uint8_t> bytes) {
  if (!IsAdmitted(to)) return false;
  const Descriptor socket = OpenSocket();
  const SocketAddress address(to);
  return socket && SwitchOn(socket, SO_BROADCAST) &&
         sendto(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL, &address.generic, sizeof address) >= 0;
}

struct UdpSocket::Handles {
  Descriptor interrupt{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
  Descriptor direct = OpenSocket();
  Descriptor broadcasts;
};

UdpSocket::UdpSocket() = default;

UdpSocket::~UdpSocket() = default;

SocketError UdpSocket::BindAdmitted(Endpoint local) {
  auto handles = std::make_unique<Handles>();
  if (!handles->interrupt || !handles->direct) return SocketError::kNoBuffers;
  if (!BindTo(handles->direct, local)) return LastSocketError();
  if (!local.address.IsLoopback()) handles->broadcasts = ListenForBroadcasts(local.port);
  handles_ = std::move(handles);
  return SocketError::kNone;
}

void UdpSocket::Close() { handles_.reset(); }

std::optional<UdpSocket::Datagram> UdpSocket::Receive(std::span<uint8_t> buffer) {
  if (!handles_) return std::nullopt;
  pollfd watched[] = {{handles_->interrupt.get(), POLLIN, 0},
                      {handles_->direct.get(), POLLIN, 0},
                      {handles_->broadcasts.get(), POLLIN, 0}};
  while (true) {
    if (poll(watched, std::size(watched), -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (watched[0].revents != 0) return std::nullopt;
    const pollfd& ready = watched[1].revents != 0 ? watched[1] : watched[2];
    if (const auto datagram = TakeDatagram(ready.fd, buffer)) return datagram;
    if (errno != EWOULDBLOCK) return std::nullopt;
  }
}

void UdpSocket::Interrupt() {
  if (handles_) eventfd_write(handles_->interrupt.get(), 1);
}

}  // namespace velmora
