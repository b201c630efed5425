/*
 * Keeps, under one mutex, a list of operators for each stream that somebody follows. Adding
 * creates a list on demand, and removing the last operator erases it and then sends the
 * unsubscribe request. Calls that name a symbol by index first look up its server id and fall back
 * to a search through the lists when that is 0.
 */
#include "client/realtime/subscriptions.h"

#include <algorithm>

#include "client/requests/requests.h"
#include "client/symbols/symbol_table.h"

namespace velmora {
namespace {

bool Contains(const EVector<OpTag>& list, OpTag tag) { return std::ranges::find(list, tag) != list.end(); }

}  // namespace

bool Subscriptions::AddSubscriber(uint32_t server_id, OpTag tag, SubscriptionKind kind) {
  if (kind > SubscriptionKind::kLevelII) return false;
  const std::lock_guard lock(mutex_);
  // Creates the list when the stream is new; the tag goes in at once, so no empty list is left
  // behind.
  auto& list = lists_[StreamKey(kind, server_id)];
  if (!Contains(list, tag)) list.push_back(tag);
  return true;
}

bool Subscriptions::RemoveSubscriber(uint32_t server_id, OpTag tag, SubscriptionKind kind) {
  {
    // The lock ends with this block, before the request is sent, so no other lock is ever taken
    // inside it.
    const std::lock_guard lock(mutex_);
    const auto found = lists_.find(StreamKey(kind, server_id));
    if (found == lists_.end() || std::erase(found->second, tag) == 0) return false;
    if (!found->second.empty()) return true;
    lists_.erase(found);
  }
  requests_.SendUnsubscribe(server_id, kind);
  return true;
}

bool Subscriptions::UnsubscribeOperator(uint32_t symbol_index, OpTag tag) {
  const uint32_t server_id = symbols_.GetServerId(symbol_index);
  if (server_id == 0) {
    return RemoveWhereverListed(tag, SubscriptionKind::kRealtime) ||
           RemoveWhereverListed(tag, SubscriptionKind::kDelayed);
  }
  // Either result is ignored: with a known server id the answer is true even if the operator was
  // on neither list.
  RemoveSubscriber(server_id, tag, SubscriptionKind::kDelayed);
  RemoveSubscriber(server_id, tag, SubscriptionKind::kRealtime);
  return true;
}

bool Subscriptions::RemoveLevelIISubscriber(uint32_t symbol_index, OpTag tag) {
  const uint32_t server_id = symbols_.GetServerId(symbol_index);
  if (server_id == 0) return RemoveWhereverListed(tag, SubscriptionKind::kLevelII);
  return RemoveSubscriber(server_id, tag, SubscriptionKind::kLevelII);
}

void Subscriptions::ClearSubscribers() {
  const std::lock_guard lock(mutex_);
  lists_.clear();
}

void Subscriptions::CopySubscribers(uint32_t server_id, SubscriptionKind kind, EVector<OpTag>& subscribers) const {
  subscribers.clear();
  const std::lock_guard lock(mutex_);
  const auto found = lists_.find(StreamKey(kind, server_id));
  if (found != lists_.end()) subscribers.assign(found->second.rbegin(), found->second.rend());
}

bool Subscriptions::RemoveWhereverListed(OpTag tag, SubscriptionKind kind) {
  const auto server_id = FindServerId(tag, kind);
  // The lock is released between the search and the removal. If the operator leaves in the
  // meantime, RemoveSubscriber finds nothing and returns false.
  return server_id && RemoveSubscriber(*server_id, tag, kind);
}

std::optional<uint32_t> Subscriptions::FindServerId(OpTag tag, SubscriptionKind kind) const {
  const std::lock_guard lock(mutex_);
  for (const auto& [key, list] : lists_) {
    // The cast keeps the low 32 bits, the id. Building the key again then tests the kind: a
    // delayed key for id 42 differs from the real-time key for 42.
    const auto server_id = static_cast<uint32_t>(key);
    if (key == StreamKey(kind, server_id) && Contains(list, tag)) return server_id;
  }
  return std::nullopt;
}

}  // namespace velmora
