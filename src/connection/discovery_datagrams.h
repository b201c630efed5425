// The datagrams of server discovery, and the address classes that it goes by.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "connection/server_entry.h"
#include "platform/network.h"

namespace velmora {

// Asks whoever gets it for the servers that it announces.
struct Hello {
  uint32_t instance_id = 0;
  uint32_t sent_at = 0;
  std::optional<uint16_t> reply_port;  // Absent in the short form.
};

// Tells of one server: the reply to a hello, or a notice that nobody asked for.
struct ServerReport {
  bool present = true;
  uint32_t instance_id = 0;    // In a reply that of the hello, in a notice the sender's.
  uint32_t hello_sent_at = 0;  // 0 in a notice.
  ServerEntry server;          // Its time is not sent; its round trip is the sender's.
  bool short_form = false;     // Received only. Such a reply does not say whose hello it answers.

  bool is_notice() const { return hello_sent_at == 0; }
};

std::vector<uint8_t> EncodeHello(const Hello& hello);
std::vector<uint8_t> EncodeServerReport(const ServerReport& report);

// Nothing for a datagram of another type, or one that is cut short.
std::optional<Hello> ParseHello(std::span<const uint8_t> datagram);
std::optional<ServerReport> ParseServerReport(std::span<const uint8_t> datagram);

// The broadcast address of the network that `local` is in.
Ipv4Address DirectedBroadcast(Ipv4Address local);
bool IsOnNetworkOf(Ipv4Address local, Ipv4Address other);

}  // namespace velmora
