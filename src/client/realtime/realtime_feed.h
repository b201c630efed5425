#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "client/op_tag.h"
#include "client/realtime/subscription_kind.h"
#include "foundation/memory.h"
#include "records/ba_sale_record.h"

namespace velmora {

class OperatorPort;
class Subscriptions;

// Decodes what the server streams and hands it to the subscribers. It keeps the last state of every record, against
// which the deltas are coded, until a full form of the same stream and id replaces it. A dropped connection forgets
// none: the server goes on coding against them after the reconnect. A tick costs at most two hash look-ups; only a new
// stream allocates.
//
// Dispatch thread only, or under the connection's lock. Every handler takes a whole message, type byte first, and drops
// one that is malformed.
class RealtimeFeed {
 public:
  explicit RealtimeFeed(const Subscriptions& subscriptions) : subscriptions_(subscriptions) {}

  // A bid/ask/sale record, in full or as a delta. With `convert_prices`, subscribers get a price of four decimal
  // places rounded to two.
  void OnRealtimeUpdate(std::span<const uint8_t> message, bool convert_prices, OperatorPort& operators);
  void OnCompactTrade(std::span<const uint8_t> message, OperatorPort& operators);
  // Either notice of changed history.
  void OnSubscriberRecord(std::span<const uint8_t> message, OperatorPort& operators);
  // Compares the server's copy of a record with ours. A whole copy that differs takes the place of ours.
  void OnRecordCheck(std::span<const uint8_t> message);

  uint16_t record_checks() const { return record_checks_; }
  uint16_t record_mismatches() const { return record_mismatches_; }

 private:
  const BASaleRecord* StoreFullRecord(SubscriptionKind kind, std::span<const uint8_t> encoded);
  const BASaleRecord* ApplyDelta(SubscriptionKind kind, std::span<const uint8_t> encoded);

  template <typename Deliver>
  void NotifySubscribers(uint32_t server_id, SubscriptionKind kind, Deliver deliver);

  const Subscriptions& subscriptions_;
  EHashMap<uint64_t, std::unique_ptr<BASaleRecord>> records_;  // By StreamKey of the record id.
  // The keys of records that have lost step, seldom any. Such a record is no use until the server sends it again, in
  // full or in a check: until then its deltas are dropped. Apart, so that a tick reads no more of a record's memory.
  ESet<uint64_t> out_of_step_;
  std::unique_ptr<BASaleRecord> spare_;  // A full form is decoded here, then changes places with the stored one.
  EVector<OpTag> receivers_;             // Of the message in hand; a member so that its room is reused.
  uint16_t record_checks_ = 0;
  uint16_t record_mismatches_ = 0;
};

}  // namespace velmora
