// What both systems do alike. The code of each system begins where an address has been admitted.
#include "platform/udp_socket.h"

namespace velmora {

SocketError UdpSocket::Bind(Endpoint local) {
  Close();
  if (!IsAdmitted(local)) return SocketError::kAddressNotAvailable;
  return BindAdmitted(local);
}

}  // namespace velmora
