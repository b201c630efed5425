/*
 * Sends topic queries to the server and turns the replies into stored items and calls on the
 * notifiers. SendQuery registers a notifier under its tag, and OnReply reads that tag back to find
 * whom a reply is for; a new item carries no tag and goes to every registered query. An answer
 * comes as whole items or as a list of ids, and RequestItems asks under the same tag for ids not
 * yet held. An item is stored before a notifier hears its id.
 */
#include "operators/data/topics/topic_item_store.h"

#include <utility>
#include <vector>

#include "client/server_link.h"
#include "connection/message_type.h"
#include "foundation/byte_writer.h"
#include "foundation/find_param.h"

namespace velmora {
namespace {

// The subtypes. A request has that of its replies.
constexpr uint8_t kNewItem = 0;
constexpr uint8_t kQueryItem = 1;
constexpr uint8_t kQueryDone = 2;
constexpr uint8_t kItemIds = 4;

constexpr uint8_t kPaged = 0x01;
constexpr uint8_t kHasSymbols = 0x02;
constexpr uint8_t kHasTopics = 0x04;

ByteWriter BeginRequest(uint8_t subtype, uint8_t flags, const TopicQueryNotifier& query) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kTopic)).U8(subtype).U8(flags).U8(0).U32(static_cast<uint32_t>(query.tag()));
  return out;
}

std::optional<TopicItem> ParseItem(ByteReader in) {
  TopicItem item;
  in.Skip(1);
  item.kind = in.U8();
  item.id = in.U32();
  for (uint32_t& value : item.values) value = in.U32();
  item.text_a = in.CountedText8();
  item.text_b = in.CountedText16();
  item.text_c = in.CountedText16();
  if (!in.AtEnd()) item.text_d.emplace(in.CountedText16());
  // The reads above are not checked one by one; this check stands for all of them.
  if (!in.ok()) return std::nullopt;
  return item;
}

std::optional<std::vector<uint32_t>> ParseItemIds(ByteReader in) {
  const uint32_t count = in.U32();
  // Checked before the vector is sized, so that a count cannot claim more memory than the message
  // has data for: 3 ids with 11 bytes left fail, since 11 / 4 is 2.
  if (!in.ok() || count > in.remaining() / sizeof(uint32_t)) return std::nullopt;
  std::vector<uint32_t> ids(count);
  for (uint32_t& id : ids) id = in.U32();
  return ids;
}

}  // namespace

void TopicItemStore::InsertItem(TopicItem item) {
  const uint32_t id = item.id;
  items_.insert_or_assign(id, std::move(item));
}

void TopicItemStore::SendQuery(TopicQueryNotifier& query, uint32_t count, uint32_t offset, std::string_view text) {
  if (!link_) return;
  queries_[query.tag()] = &query;

  const auto symbols = FindParam(text, "&Symbols");
  const auto topics = FindParam(text, "&Topics");
  ByteWriter out = BeginRequest(kQueryItem, kPaged | (symbols ? kHasSymbols : 0) | (topics ? kHasTopics : 0), query);
  out.U32(count).U32(offset);
  // An absent value leaves its terminator at the end of the message, not in its own place.
  if (symbols) out.TerminatedText(*symbols);
  out.TerminatedText(topics.value_or(""));
  // There are two terminators in every case: topics "a" alone go out as a, 0, 0, and the flags
  // tell which text it is.
  if (!symbols) out.U8(0);
  link_->SendToServer(out.bytes());
}

void TopicItemStore::RequestItems(const TopicQueryNotifier& query, std::span<const uint32_t> ids) {
  if (!link_) return;
  ByteWriter out = BeginRequest(kItemIds, 0, query);
  out.U32(static_cast<uint32_t>(ids.size()));
  for (const uint32_t id : ids) out.U32(id);
  link_->SendToServer(out.bytes());
}

bool TopicItemStore::OnReply(std::span<const uint8_t> data) {
  ByteReader in(data);
  const uint8_t subtype = in.U8();
  // Has to come first: ReadAddressee would take the bytes of an untagged item for a tag.
  if (subtype == kNewItem) return OnNewItem(in);

  TopicQueryNotifier* query = ReadAddressee(in);
  if (!query) return false;
  if (subtype == kQueryItem) return OnQueryItem(*query, in);
  if (subtype == kItemIds) return OnItemIds(*query, in);
  if (subtype == kQueryDone) query->OnQueryDone();
  return subtype == kQueryDone;
}

TopicQueryNotifier* TopicItemStore::ReadAddressee(ByteReader& in) const {
  in.Skip(1);
  const auto found = queries_.find(OpTag{in.U32()});
  return in.ok() && found != queries_.end() ? found->second : nullptr;
}

bool TopicItemStore::OnNewItem(ByteReader in) {
  const std::optional<TopicItem> item = ParseItem(in);
  if (!item) return false;
  InsertItem(*item);
  for (const auto& [tag, query] : queries_) query->OnNewItem(item->id);
  return true;
}

bool TopicItemStore::OnQueryItem(TopicQueryNotifier& query, ByteReader in) {
  const std::optional<TopicItem> item = ParseItem(in);
  if (!item) return false;
  InsertItem(*item);
  query.OnQueryItem(item->id);
  return true;
}

bool TopicItemStore::OnItemIds(TopicQueryNotifier& query, ByteReader in) {
  const auto ids = ParseItemIds(in);
  if (!ids) return false;
  std::vector<uint32_t> missing;
  for (const uint32_t id : *ids) HasItem(id) ? query.OnQueryItem(id) : missing.push_back(id);
  // Of ids 7, 8 and 9 with 8 missing, 7 and 9 are told at once and 8 is asked for; the end is then
  // told by a later reply. An empty list ends the answer right away.
  missing.empty() ? query.OnQueryDone() : RequestItems(query, missing);
  return true;
}

}  // namespace velmora
