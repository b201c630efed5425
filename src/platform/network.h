// IPv4 addresses, name resolution and what all sockets share. Everything here may be called on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An IPv4 address. The default is 0.0.0.0, which stands for "none".
class Ipv4Address {
 public:
  constexpr Ipv4Address() = default;
  constexpr Ipv4Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
      : value_(uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24) {}

  // From the form that value() gives.
  static constexpr Ipv4Address FromValue(uint32_t value) {
    Ipv4Address address;
    address.value_ = value;
    return address;
  }

  // Reads exactly "a.b.c.d", four decimal numbers up to 255.
  static std::optional<Ipv4Address> Parse(std::string_view dotted);

  // The address as messages, files, sockets and the host hold it: in network byte order, so the first number is the
  // lowest byte.
  constexpr uint32_t value() const { return value_; }
  constexpr uint8_t octet(size_t index) const { return static_cast<uint8_t>(value_ >> (8 * index)); }

  constexpr bool IsNone() const { return value_ == 0; }
  constexpr bool IsLoopback() const { return octet(0) == 127; }

  std::string ToString() const;

  constexpr bool operator==(const Ipv4Address&) const = default;

 private:
  uint32_t value_ = 0;
};

inline constexpr Ipv4Address kLocalHost(127, 0, 0, 1);
inline constexpr Ipv4Address kBroadcastAddress(255, 255, 255, 255);

struct Endpoint {
  Ipv4Address address;
  uint16_t port = 0;

  constexpr bool operator==(const Endpoint&) const = default;
};

// Why a socket call failed, by Winsock's numbers on every system. Numbers that are not named here occur too.
enum class SocketError : int32_t {
  kNone = 0,
  kAccessDenied = 10013,
  kWouldBlock = 10035,
  kAddressInUse = 10048,
  kAddressNotAvailable = 10049,
  kNetworkDown = 10050,
  kNetworkUnreachable = 10051,
  kNetworkReset = 10052,
  kConnectionAborted = 10053,
  kConnectionReset = 10054,
  kNoBuffers = 10055,
  kNotConnected = 10057,
  kTimedOut = 10060,
  kConnectionRefused = 10061,
  kHostDown = 10064,
  kHostUnreachable = 10065,
  kHostNotFound = 11001,
};

// Translates the system's own number: an errno value, or a Winsock error as it is.
SocketError ToSocketError(int system_error);

// The error of this thread's last socket call.
SocketError LastSocketError();

// Prepares the system's sockets; repeated calls cost nothing. Not to be called while the library is being loaded.
[[nodiscard]] bool StartSockets();

// The name service. Every call may block for seconds. A test can replace it.
class Resolver {
 public:
  static Resolver& System();

  // The first address of a host.
  virtual std::optional<Ipv4Address> AddressOf(const std::string& host_name) = 0;
  virtual std::optional<std::string> NameOf(Ipv4Address address) = 0;
  virtual std::vector<Ipv4Address> LocalAddresses() = 0;

 protected:
  ~Resolver() = default;
};

// A text that begins with a digit is never looked up as a name.
constexpr bool IsDottedForm(std::string_view host) { return !host.empty() && host[0] >= '0' && host[0] <= '9'; }

// The address of a dotted address or a host name; never 0.0.0.0.
std::optional<Ipv4Address> ResolveHostAddress(std::string_view host);

std::optional<std::string> ResolveHostName(Ipv4Address address);

// This machine's addresses, the main one first.
std::vector<Ipv4Address> LocalAddresses();

// Decides which addresses may be connected to, sent to or bound. The system's admits all; a test can replace it.
class NetworkGate {
 public:
  static NetworkGate& System();

  virtual bool Admits(Endpoint endpoint) = 0;

 protected:
  ~NetworkGate() = default;
};

// Asks the gate. Every socket does so before it connects, sends a datagram or binds.
[[nodiscard]] bool IsAdmitted(Endpoint endpoint);

}  // namespace velmora
