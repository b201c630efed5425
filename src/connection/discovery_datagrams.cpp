#include "connection/discovery_datagrams.h"

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

constexpr uint8_t kHello = 1;
constexpr uint8_t kServerPresent = 2;
constexpr uint8_t kServerGone = 3;

constexpr size_t kFullReportSize = 20;

// By the two top bits of the address. Peers take 64.0.0.0 to 127.255.255.255 to have no network part.
uint32_t NetworkMask(Ipv4Address local) {
  constexpr Ipv4Address kMasks[] = {{255, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
  return kMasks[local.octet(0) >> 6].value();
}

}  // namespace

std::vector<uint8_t> EncodeHello(const Hello& hello) {
  ByteWriter out;
  out.U8(kHello);
  out.U32(hello.instance_id);
  out.U32(hello.sent_at);
  if (hello.reply_port) out.U16(*hello.reply_port);
  return out.Take();
}

std::vector<uint8_t> EncodeServerReport(const ServerReport& report) {
  ByteWriter out;
  out.U8(report.present ? kServerPresent : kServerGone);
  out.U32(report.instance_id);
  out.U32(report.hello_sent_at);
  out.U32(report.server.address.value());
  out.U16(report.server.port);
  out.U16(static_cast<uint16_t>(report.server.kind));
  out.U16(report.server.round_trip);
  out.U8(0);
  return out.Take();
}

std::optional<Hello> ParseHello(std::span<const uint8_t> datagram) {
  ByteReader in(datagram);
  if (in.U8() != kHello) return std::nullopt;
  Hello hello;
  hello.instance_id = in.U32();
  hello.sent_at = in.U32();
  if (!in.AtEnd()) hello.reply_port = in.U16();
  if (!in.ok()) return std::nullopt;
  return hello;
}

std::optional<ServerReport> ParseServerReport(std::span<const uint8_t> datagram) {
  ByteReader in(datagram);
  const uint8_t type = in.U8();
  if (type != kServerPresent && type != kServerGone) return std::nullopt;
  ServerReport report;
  report.present = type == kServerPresent;
  report.instance_id = in.U32();
  report.hello_sent_at = in.U32();
  report.server.address = Ipv4Address::FromValue(in.U32());
  report.server.port = in.U16();
  report.server.kind = static_cast<ServerKind>(in.U16());
  if (!in.ok()) return std::nullopt;
  if (in.remaining() >= sizeof(uint16_t)) report.server.round_trip = in.U16();
  report.short_form = datagram.size() < kFullReportSize;
  return report;
}

Ipv4Address DirectedBroadcast(Ipv4Address local) { return Ipv4Address::FromValue(local.value() | ~NetworkMask(local)); }

bool IsOnNetworkOf(Ipv4Address local, Ipv4Address other) {
  return ((local.value() ^ other.value()) & NetworkMask(local)) == 0;
}

}  // namespace velmora
