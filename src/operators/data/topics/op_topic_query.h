#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "operators/data/topics/topic_item_store.h"
#include "operators/framework/op_with_sets.h"
#include "velmora/topic_query_set.h"

namespace velmora {

// Stands behind the topic sets that were opened with one text, owns them, and tells them of every topic message. It is
// never released.
//
// Given an item store it can also page through the items of a query. The library gives it none.
class OpTopicQuery final : public OpWithSets<TopicQuerySet, ITopicSink> {
 public:
  // Opens a set that lives as long as the manager. Null on failure.
  static TopicQuerySet* OpenSet(OpManager& manager, std::string_view text);

  using OpWithSets::OpWithSets;
  ~OpTopicQuery() override;

  std::weak_ordering Compare(const OpBase& other) const override;
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;

  // The store must outlive the operator.
  void UseStore(TopicItemStore& store) { store_ = &store; }
  // Starts over with the newest `window_size` items of the query `text`.
  void SetQuery(int32_t window_size, std::string_view text);
  void SetQueryText(std::string_view text);
  // Makes the window the newest `size` items and, with `send`, asks for those that it now reaches. False for 0.
  bool SetWindow(int32_t size, bool send);

  std::span<const uint32_t> item_ids() const { return item_ids_; }
  std::span<const uint32_t> new_item_ids() const { return new_item_ids_; }

 private:
  class Notifier final : public TopicQueryNotifier {
   public:
    explicit Notifier(OpTopicQuery& owner) : TopicQueryNotifier(owner.tag()), owner_(owner) {}

    void OnNewItem(uint32_t id) override;
    void OnQueryItem(uint32_t id) override { owner_.item_ids_.push_back(id); }
    void OnQueryDone() override {}

   private:
    OpTopicQuery& owner_;
  };

  // Index -1 is the newest item when the query is set; later ones count up from there.
  struct Window {
    int64_t size = 0;
    int64_t start = 0;
    int64_t newest = -1;
    int64_t lowest_requested = 0;
    int64_t pending_start = 0;  // Wanted before the first item had come.
  };

  void DispatchToSets();
  void SendQuery(int64_t count, int64_t offset);

  EVector<std::unique_ptr<TopicQuerySet>> owned_sets_;

  TopicItemStore* store_ = nullptr;
  Notifier notifier_{*this};
  EString query_text_;
  Window window_;
  EVector<uint32_t> item_ids_;      // The answers to this query.
  EVector<uint32_t> new_item_ids_;  // Those announced to every query since.
};

}  // namespace velmora
