#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "client/realtime/subscription_kind.h"
#include "records/tick_entry.h"

namespace velmora {

// Each parser takes a whole message, type byte first; the views in its result point into that message.

// A bid/ask/sale record in one of the two forms of BASaleRecord.
struct RecordUpdate {
  SubscriptionKind kind{};
  bool is_delta = false;
  std::span<const uint8_t> encoded;
};
std::optional<RecordUpdate> ParseRecordUpdate(std::span<const uint8_t> message);

struct CompactTrade {
  uint32_t server_id = 0;
  SubscriptionKind kind{};
  TickEntry tick{};
};
std::optional<CompactTrade> ParseCompactTrade(std::span<const uint8_t> message);

// A notice that a symbol's history has changed. Its record begins with the earliest changed time.
struct SubscriberRecord {
  uint32_t server_id = 0;
  SubscriptionKind kind{};
  std::span<const uint8_t> record;
};
std::optional<SubscriberRecord> ParseSubscriberRecord(std::span<const uint8_t> message);

// The server's copy of a real-time record, or of its first bytes.
struct RecordCheck {
  SubscriptionKind kind{};
  uint32_t record_id = 0;
  std::span<const uint8_t> bytes;
};
std::optional<RecordCheck> ParseRecordCheck(std::span<const uint8_t> message);

}  // namespace velmora
