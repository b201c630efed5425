/*
 * Parses and prints IPv4 addresses, and passes name lookups and admission questions to whichever
 * `Resolver` and `NetworkGate` are current. The system's gate, defined here, admits every
 * endpoint.
 */
#include "platform/network.h"

#include <array>
#include <charconv>

#include "platform/replaceable.h"

namespace velmora {
namespace {

class OpenGate final : public NetworkGate {
 public:
  bool Admits(Endpoint) override { return true; }
};

}  // namespace

std::optional<Ipv4Address> Ipv4Address::Parse(std::string_view dotted) {
  std::array<uint8_t, 4> octets{};
  for (size_t i = 0; i < octets.size(); ++i) {
    if (i > 0) {
      if (!dotted.starts_with('.')) return std::nullopt;
      dotted.remove_prefix(1);
    }
    // Reading into a uint8_t makes 256 fail as out of range; a sign, a space or a missing number
    // fails too. Leading zeros pass as decimal, so "010" is 10.
    const auto [end, error] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), octets[i]);
    if (error != std::errc()) return std::nullopt;
    dotted.remove_prefix(static_cast<size_t>(end - dotted.data()));
  }
  if (!dotted.empty()) return std::nullopt;
  return Ipv4Address(octets[0], octets[1], octets[2], octets[3]);
}

std::string Ipv4Address::ToString() const {
  std::string dotted = std::to_string(octet(0));
  for (size_t i = 1; i < 4; ++i) dotted += '.' + std::to_string(octet(i));
  return dotted;
}

std::optional<Ipv4Address> ResolveHostAddress(std::string_view host) {
  if (host.empty()) return std::nullopt;
  const auto address =
      IsDottedForm(host) ? Ipv4Address::Parse(host) : Replaceable<Resolver>::Current().AddressOf(std::string(host));
  if (!address || address->IsNone()) return std::nullopt;
  return address;
}

std::optional<std::string> ResolveHostName(Ipv4Address address) {
  return Replaceable<Resolver>::Current().NameOf(address);
}

std::vector<Ipv4Address> LocalAddresses() { return Replaceable<Resolver>::Current().LocalAddresses(); }

NetworkGate& NetworkGate::System() {
  static constinit OpenGate gate;
  return gate;
}

bool IsAdmitted(Endpoint endpoint) { return Replaceable<NetworkGate>::Current().Admits(endpoint); }

}  // namespace velmora
