#pragma once

#include <cstdint>

#include "client/realtime/subscription_kind.h"
#include "records/ba_sale_record.h"
#include "router/peer.h"

namespace velmora::router {

// The sending end of one real-time stream of one symbol.
class TickSender {
 public:
  TickSender(SubscriptionKind stream, uint32_t server_id);

  // The first tick is a full record, a later one a delta wherever one can say it.
  Message Encode(const TickEntry& tick);
  // Our copy of the record, which the client compares with its own. Empty before the first tick.
  Message Check() const;
  // The full record of the first tick, which a router that has lost its place might send again. Empty before it.
  const Message& first_full_record() const { return first_full_record_; }

 private:
  SubscriptionKind stream_;
  BASaleRecord record_;
  bool started_ = false;
  Message first_full_record_;
};

}  // namespace velmora::router
