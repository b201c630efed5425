#pragma once

#include <cstdint>

namespace velmora {

// The three streams that the server keeps of a symbol. The values travel on the wire.
enum class SubscriptionKind : uint8_t { kRealtime = 0, kDelayed = 1, kLevelII = 2 };

constexpr SubscriptionKind TickStream(bool delayed) {
  return delayed ? SubscriptionKind::kDelayed : SubscriptionKind::kRealtime;
}

// Names one stream in a hash map. Ids come from the wire, so they must never size an array.
constexpr uint64_t StreamKey(SubscriptionKind kind, uint32_t id) { return static_cast<uint64_t>(kind) << 32 | id; }

}  // namespace velmora
