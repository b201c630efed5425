#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "client/op_tag.h"
#include "client/realtime/subscription_kind.h"
#include "foundation/memory.h"

namespace velmora {

class Requests;
class SymbolTable;

// Which operators follow which stream of which symbol. When the last one leaves a stream, the server is told to stop
// it. Any thread; its lock is an innermost one.
class Subscriptions {
 public:
  Subscriptions(const SymbolTable& symbols, Requests& requests) : symbols_(symbols), requests_(requests) {}

  // An operator is listed once, however often it is added. False for a kind that does not exist.
  bool AddSubscriber(uint32_t server_id, OpTag tag, SubscriptionKind kind);
  // False when the operator was not listed.
  bool RemoveSubscriber(uint32_t server_id, OpTag tag, SubscriptionKind kind);

  // Take the operator off the symbol's real-time and delayed streams, or off its Level II stream. When the symbol's
  // server id is not known, they search every list for the operator.
  bool UnsubscribeOperator(uint32_t symbol_index, OpTag tag);
  bool RemoveLevelIISubscriber(uint32_t symbol_index, OpTag tag);

  // Sends nothing: the server drops the subscriptions with the connection.
  void ClearSubscribers();

  // Replaces the content of `subscribers` with the stream's, newest first, so that they are served without the lock.
  void CopySubscribers(uint32_t server_id, SubscriptionKind kind, EVector<OpTag>& subscribers) const;

 private:
  bool RemoveWhereverListed(OpTag tag, SubscriptionKind kind);
  std::optional<uint32_t> FindServerId(OpTag tag, SubscriptionKind kind) const;

  const SymbolTable& symbols_;
  Requests& requests_;
  mutable std::mutex mutex_;
  EHashMap<uint64_t, EVector<OpTag>> lists_;  // By StreamKey of the server id; none is empty.
};

}  // namespace velmora
