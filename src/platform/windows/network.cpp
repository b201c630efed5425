#include "platform/network.h"

#include <ws2tcpip.h>

#include "platform/socket_address.h"

namespace velmora {
namespace {

std::vector<Ipv4Address> AddressesOf(const char* host_name) {
  addrinfo wanted{};
  wanted.ai_family = AF_INET;
  wanted.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (!StartSockets() || getaddrinfo(host_name, nullptr, &wanted, &found) != 0) return {};
  std::vector<Ipv4Address> addresses;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    addresses.push_back(SocketAddress(*each->ai_addr).address());
  }
  freeaddrinfo(found);
  return addresses;
}

class SystemResolver final : public Resolver {
 public:
  std::optional<Ipv4Address> AddressOf(const std::string& host_name) override {
    const auto addresses = AddressesOf(host_name.c_str());
    if (addresses.empty()) return std::nullopt;
    return addresses.front();
  }

  std::optional<std::string> NameOf(Ipv4Address address) override {
    if (!StartSockets()) return std::nullopt;
    const SocketAddress host(Endpoint{address});
    char name[NI_MAXHOST];
    if (getnameinfo(&host.generic, sizeof host, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0) return std::nullopt;
    return name;
  }

  std::vector<Ipv4Address> LocalAddresses() override {
    char own_name[NI_MAXHOST];
    if (!StartSockets() || gethostname(own_name, sizeof own_name) != 0) return {};
    return AddressesOf(own_name);
  }
};

}  // namespace

SocketError ToSocketError(int system_error) { return static_cast<SocketError>(system_error); }

SocketError LastSocketError() { return ToSocketError(WSAGetLastError()); }

// Never undone: WSACleanup() must not be called while a library is being unloaded.
bool StartSockets() {
  static const bool started = [] {
    WSADATA details;
    return WSAStartup(MAKEWORD(2, 2), &details) == 0;
  }();
  return started;
}

Resolver& Resolver::System() {
  static constinit SystemResolver resolver;
  return resolver;
}

}  // namespace velmora
