#include "platform/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <cerrno>
#include <utility>

#include "platform/socket_address.h"

namespace velmora {
namespace {

constexpr std::pair<int, SocketError> kErrorNumbers[] = {
    {EACCES, SocketError::kAccessDenied},
    {EPERM, SocketError::kAccessDenied},
    {EWOULDBLOCK, SocketError::kWouldBlock},
    {EADDRINUSE, SocketError::kAddressInUse},
    {EADDRNOTAVAIL, SocketError::kAddressNotAvailable},
    {ENETDOWN, SocketError::kNetworkDown},
    {ENETUNREACH, SocketError::kNetworkUnreachable},
    {ENETRESET, SocketError::kNetworkReset},
    {ECONNABORTED, SocketError::kConnectionAborted},
    {ECONNRESET, SocketError::kConnectionReset},
    {EPIPE, SocketError::kConnectionReset},
    {ENOBUFS, SocketError::kNoBuffers},
    {ENOMEM, SocketError::kNoBuffers},
    {ENOTCONN, SocketError::kNotConnected},
    {ETIMEDOUT, SocketError::kTimedOut},
    {ECONNREFUSED, SocketError::kConnectionRefused},
    {EHOSTDOWN, SocketError::kHostDown},
    {EHOSTUNREACH, SocketError::kHostUnreachable},
};

class SystemResolver final : public Resolver {
 public:
  std::optional<Ipv4Address> AddressOf(const std::string& host_name) override {
    addrinfo wanted{};
    wanted.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_name.c_str(), nullptr, &wanted, &found) != 0) return std::nullopt;
    const Ipv4Address first = SocketAddress(*found->ai_addr).address();
    freeaddrinfo(found);
    return first;
  }

  std::optional<std::string> NameOf(Ipv4Address address) override {
    const SocketAddress host(Endpoint{address});
    char name[NI_MAXHOST];
    if (getnameinfo(&host.generic, sizeof host, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0) return std::nullopt;
    return name;
  }

  // The machine's own name often resolves to a loopback address here, so ask the interfaces instead.
  std::vector<Ipv4Address> LocalAddresses() override {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return {};
    std::vector<Ipv4Address> outward;
    std::vector<Ipv4Address> loopback;
    for (const ifaddrs* each = interfaces; each != nullptr; each = each->ifa_next) {
      if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET || !(each->ifa_flags & IFF_UP)) continue;
      const Ipv4Address address = SocketAddress(*each->ifa_addr).address();
      (address.IsLoopback() ? loopback : outward).push_back(address);
    }
    freeifaddrs(interfaces);
    return outward.empty() ? loopback : outward;
  }
};

}  // namespace

SocketError ToSocketError(int system_error) {
  for (const auto& [number, error] : kErrorNumbers) {
    if (number == system_error) return error;
  }
  return static_cast<SocketError>(system_error);
}

SocketError LastSocketError() { return ToSocketError(errno); }

bool StartSockets() { return true; }

Resolver& Resolver::System() {
  static constinit SystemResolver resolver;
  return resolver;
}

}  // namespace velmora
