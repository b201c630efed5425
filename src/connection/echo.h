#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "connection/server_entry.h"
#include "platform/clock.h"

namespace velmora {

std::vector<uint8_t> BuildLinkEcho(Millis now);

// The time at which the echo was sent.
std::optional<Millis> ParseEchoReply(std::span<const uint8_t> message);

// Whether some server answers in less than half the time of the current one.
bool HasMuchFasterServer(const ServerList& servers, Ipv4Address current);

// The round trips of the link, in milliseconds. One thread at a time measures; any thread may read.
class EchoMeter {
 public:
  // The round trip, or nothing for a time that lies in the future.
  std::optional<int32_t> Measure(Millis sent_at, Millis now);
  // Leaves the link known as fast, if it was.
  void Reset() { average_ = last_round_trip_ = 0; }

  int32_t average() const { return average_; }
  int32_t last_round_trip() const { return last_round_trip_; }
  bool IsFastLink() const { return fast_link_; }

 private:
  std::atomic<int32_t> average_{0};
  std::atomic<int32_t> last_round_trip_{0};
  std::atomic<bool> fast_link_{false};
};

}  // namespace velmora
