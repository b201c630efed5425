/*
 * Runs a text query against a store and tracks which stretch of its items is wanted. Setting a
 * text starts afresh, while setting a window asks for more only when it reaches below what was
 * requested before. New items come in through the notifier, and received data makes the operator
 * notify its sets.
 */
#include "operators/data/topics/op_topic_query.h"

#include <utility>

#include "operators/framework/op_manager.h"

namespace velmora {

TopicQuerySet* OpTopicQuery::OpenSet(OpManager& manager, std::string_view text) {
  std::unique_ptr<TopicQuerySet> set = manager.CreateTopicQuerySet<TopicQuerySet>(text);
  if (!set || !set->topics_) return nullptr;
  // The operator takes over the set and the caller gets a bare pointer. If the operator is not
  // reached, the set is still held here and is destroyed on return.
  return set->link_->Ask<OpTopicQuery, TopicQuerySet*>(
      nullptr, [&](OpTopicQuery& op) { return op.owned_sets_.emplace_back(std::move(set)).get(); });
}

OpTopicQuery::~OpTopicQuery() {
  if (store_) store_->DropQuery(notifier_);
  owned_sets_.clear();  // They detach themselves, for which the operator must still be whole.
}

std::weak_ordering OpTopicQuery::Compare(const OpBase& other) const {
  return request().expression_id <=> other.request().expression_id;
}

bool OpTopicQuery::OnDataReceive(MessageType, std::span<const uint8_t>) {
  DispatchToSets();
  return true;
}

void OpTopicQuery::DispatchToSets() {
  TellSets([](ITopicSink& sink, TopicQuerySet*) { sink.OnNotify(); });
}

void OpTopicQuery::SetQuery(int32_t window_size, std::string_view text) {
  // Nothing is sent here, because SetQueryText requests the whole window with the new text. A size
  // of 0 is refused and leaves the former size in force.
  SetWindow(window_size, /*send=*/false);
  SetQueryText(text);
}

void OpTopicQuery::SetQueryText(std::string_view text) {
  query_text_ = text;
  if (store_) store_->DropQuery(notifier_);
  item_ids_.clear();
  new_item_ids_.clear();
  window_.newest = -1;
  // Item positions start below zero: with a size of 50 the window runs from -50 to -1, and the
  // first new item gets position 0.
  window_.start = window_.lowest_requested = -window_.size;
  SendQuery(window_.size, 0);
}

bool OpTopicQuery::SetWindow(int32_t size, bool send) {
  if (size == 0) return false;
  window_.size = size;
  window_.start = window_.newest - size + 1;
  // Going from 50 to 20 and back to 50 sends nothing, since `lowest_requested` does not rise when
  // the window shrinks.
  if (window_.start >= window_.lowest_requested) return true;
  if (item_ids_.empty()) {
    window_.pending_start = window_.start;
    return true;
  }
  const int64_t former_lowest = std::exchange(window_.lowest_requested, window_.start);
  if (send) SendQuery(item_ids_.front() - former_lowest + 1, window_.start - former_lowest);
  return true;
}

void OpTopicQuery::SendQuery(int64_t count, int64_t offset) {
  if (store_) store_->SendQuery(notifier_, static_cast<uint32_t>(count), static_cast<uint32_t>(offset), query_text_);
}

void OpTopicQuery::Notifier::OnNewItem(uint32_t id) {
  owner_.new_item_ids_.push_back(id);
  // Both ends move up together, so the window slides and keeps its size.
  ++owner_.window_.start;
  ++owner_.window_.newest;
}

}  // namespace velmora
