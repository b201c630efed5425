#include "connection/server_entry.h"

#include <algorithm>

#include "foundation/etime.h"

namespace velmora {
namespace {

constexpr uint64_t kClearlyFresher = ETime::kMinute;
constexpr int kRoundTripTolerance = 10;

template <typename T>
int SmallerFirst(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

int CompareServerAddress(const ServerEntry& a, const ServerEntry& b) {
  if (const int order = SmallerFirst(a.address.value(), b.address.value())) return order;
  return SmallerFirst(a.port, b.port);
}

int CompareServerRank(const ServerEntry& a, const ServerEntry& b) {
  if (a.time + kClearlyFresher <= b.time) return 1;
  if (b.time + kClearlyFresher <= a.time) return -1;
  if (const int order = SmallerFirst<int>(a.round_trip, b.round_trip + kRoundTripTolerance)) return order;
  if (const int order = SmallerFirst(a.kind, b.kind)) return order;
  return SmallerFirst(b.address.value(), a.address.value());
}

uint16_t PenalizedRoundTrip(uint16_t round_trip) {
  return static_cast<uint16_t>(std::min<int>(3 * round_trip, kLongestRoundTrip));
}

}  // namespace velmora
