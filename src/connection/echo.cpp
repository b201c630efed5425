#include "connection/echo.h"

#include <algorithm>

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

constexpr uint8_t kLinkEcho = 0;
constexpr int32_t kFastLinkBelow = 50;

}  // namespace

std::vector<uint8_t> BuildLinkEcho(Millis now) {
  return ByteWriter().U8(ToByte(MessageType::kEcho)).U8(kLinkEcho).U32(now).Take();
}

std::optional<Millis> ParseEchoReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const uint8_t form = in.U8();
  const Millis sent_at = in.U32();
  if (!in.ok() || !in.AtEnd() || form != kLinkEcho) return std::nullopt;
  return sent_at;
}

bool HasMuchFasterServer(const ServerList& servers, Ipv4Address current) {
  uint16_t fastest = kNotMeasured;
  uint16_t own = 0;
  for (const ServerEntry& server : servers) {
    fastest = std::min(fastest, server.round_trip);
    if (server.address == current) own = server.round_trip;
  }
  return fastest < own / 2;
}

std::optional<int32_t> EchoMeter::Measure(Millis sent_at, Millis now) {
  if (!HasReached(now, sent_at)) return std::nullopt;
  const auto round_trip = static_cast<int32_t>(now - sent_at);
  const int32_t previous = average_;
  const int32_t average = previous + (round_trip - previous) / 2;
  if (average < kFastLinkBelow) fast_link_ = true;
  average_ = average;
  last_round_trip_ = round_trip;
  return round_trip;
}

}  // namespace velmora
