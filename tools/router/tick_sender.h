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

 private:
  SubscriptionKind stream_;
  BASaleRecord record_;
  bool started_ = false;
};

}  // namespace velmora::router
