// For the code of either system only.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#endif

#include "platform/network.h"

namespace velmora {

// An IPv4 socket address in the form that the system's calls take.
union SocketAddress {
  explicit SocketAddress(Endpoint endpoint = {}) : ipv4{} {
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(endpoint.port);
    ipv4.sin_addr.s_addr = endpoint.address.value();
  }
  explicit SocketAddress(const sockaddr& address) : generic(address) {}

  Ipv4Address address() const { return Ipv4Address::FromValue(ipv4.sin_addr.s_addr); }

  sockaddr generic;
  sockaddr_in ipv4;
};

}  // namespace velmora
