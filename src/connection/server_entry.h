#pragma once

#include <cstdint>
#include <vector>

#include "foundation/sorted_array.h"
#include "platform/network.h"

namespace velmora {

enum class ServerKind : uint16_t { kAny = 0, kLocalDataServer = 1, kRouter = 2 };

inline constexpr uint16_t kDefaultRouterPort = 23100;

// Servers on these ports are never candidates.
inline constexpr uint16_t kReservedPort = 26100;
inline constexpr uint16_t kSecondReservedPort = 25100;

// Round trips, in milliseconds.
inline constexpr uint16_t kNotMeasured = 65535;
inline constexpr uint16_t kLongestRoundTrip = 65534;

// The record of every server list. The host can ask for an array of them, so the layout is fixed.
struct ServerEntry {
  Ipv4Address address;
  uint32_t time = 0;  // The ETime of the last update, 0 for none.
  uint16_t port = kDefaultRouterPort;
  ServerKind kind = ServerKind::kRouter;
  uint16_t round_trip = kNotMeasured;

  Endpoint endpoint() const { return {address, port}; }

  bool operator==(const ServerEntry&) const = default;
};
static_assert(sizeof(ServerEntry) == 16);

using ServerList = std::vector<ServerEntry>;

// By the address's value, then by port. Both orders give -1 when `a` comes first, 1 when `b` does, else 0.
int CompareServerAddress(const ServerEntry& a, const ServerEntry& b);

// The order in which servers are tried: the clearly fresher first, then the faster.
// Deliberately asymmetric: `a`, the entry being inserted, wins against one that is less than 10 ms faster. Use it only
// with SortedArray's bisection, never with a standard algorithm.
int CompareServerRank(const ServerEntry& a, const ServerEntry& b);

// Servers in one of those orders, no two of which compare equal.
template <int (*kCompare)(const ServerEntry&, const ServerEntry&)>
class ServerSet : public SortedArray<ServerEntry, decltype(kCompare)> {
 public:
  ServerSet() : SortedArray<ServerEntry, decltype(kCompare)>(kCompare) {}

  // False when an equal entry is there already, or without memory.
  bool AddIfNew(const ServerEntry& entry) {
    size_t index = 0;
    return !this->Find(entry, &index) && this->InsertAt(index, entry);
  }
};

using ServersByAddress = ServerSet<CompareServerAddress>;
using ServersByRank = ServerSet<CompareServerRank>;

// What a server's round trip becomes when it has failed us: three times as long, up to kLongestRoundTrip.
uint16_t PenalizedRoundTrip(uint16_t round_trip);

}  // namespace velmora
