#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "client/op_tag.h"
#include "foundation/byte_reader.h"
#include "foundation/memory.h"

namespace velmora {

class ServerLink;

// What the server tells of one item. The client gives the values and texts no meaning.
struct TopicItem {
  uint8_t kind = 0;
  uint32_t id = 0;
  std::array<uint32_t, 6> values{};
  EString text_a;
  EString text_b;
  EString text_c;
  std::optional<EString> text_d;
};

// A query as the store knows it. It must be dropped from the store before it is destroyed.
class TopicQueryNotifier {
 public:
  explicit TopicQueryNotifier(OpTag tag) : tag_(tag) {}

  // Stands for the query on the wire.
  OpTag tag() const { return tag_; }

  // An item that is announced to every query; one that answers this query; the end of the answer.
  virtual void OnNewItem(uint32_t id) = 0;
  virtual void OnQueryItem(uint32_t id) = 0;
  virtual void OnQueryDone() = 0;

 protected:
  ~TopicQueryNotifier() = default;

 private:
  const OpTag tag_;
};

// Keeps topic items, asks for pages of them, and sorts the replies to the queries. The library makes none by itself.
// Its queries are operators, so it needs their lock; a notifier must not call back into it.
class TopicItemStore {
 public:
  // Without a link it sends nothing.
  explicit TopicItemStore(ServerLink* link) : link_(link) {}

  // Replaces an item with the same id.
  void InsertItem(TopicItem item);
  bool HasItem(uint32_t id) const { return items_.contains(id); }

  // Registers the query, and asks for `count` items from `offset` that fit the "&Symbols" and "&Topics" of `text`.
  void SendQuery(TopicQueryNotifier& query, uint32_t count, uint32_t offset, std::string_view text);
  void RequestItems(const TopicQueryNotifier& query, std::span<const uint32_t> ids);
  void DropQuery(const TopicQueryNotifier& query) { queries_.erase(query.tag()); }

  // Takes in a topic message from its subtype on. False, and nothing changes, when it is malformed, of an unknown
  // subtype or for a query that is not registered.
  bool OnReply(std::span<const uint8_t> data);

 private:
  bool OnNewItem(ByteReader in);
  bool OnQueryItem(TopicQueryNotifier& query, ByteReader in);
  bool OnItemIds(TopicQueryNotifier& query, ByteReader in);
  // Reads what follows the subtype in a reply to one query.
  TopicQueryNotifier* ReadAddressee(ByteReader& in) const;

  ServerLink* const link_;
  EMap<uint32_t, TopicItem> items_;
  EMap<OpTag, TopicQueryNotifier*> queries_;
};

}  // namespace velmora
