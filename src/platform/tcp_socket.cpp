// What both systems do alike. The code of each system begins where an address has been admitted.
#include "platform/tcp_socket.h"

namespace velmora {

SocketError TcpSocket::BeginConnect(Endpoint server) {
  Close();
  if (server.address.IsNone() || !IsAdmitted(server)) return SocketError::kAddressNotAvailable;
  return StartConnecting(server);
}

SocketError TcpListener::Listen(Endpoint local) {
  if (!IsAdmitted(local)) return SocketError::kAddressNotAvailable;
  uint16_t port = 0;
  const SocketError error = socket_.StartListening(local, port);
  if (error == SocketError::kNone) local_ = {local.address, port};
  return error;
}

std::optional<TcpSocket> TcpListener::Accept(uint32_t timeout_ms) {
  if (!socket_.IsOpen() || !socket_.Poll({.read = true}, timeout_ms).read) return std::nullopt;
  TcpSocket accepted = socket_.TakeIncoming();
  if (!accepted.IsOpen()) return std::nullopt;
  return accepted;
}

}  // namespace velmora
