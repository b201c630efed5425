#include "client/requests/requests.h"

#include <algorithm>
#include <string>

#include "client/server_link.h"
#include "client/symbols/symbol_table.h"
#include "client/symbols/written_symbol.h"
#include "connection/message_type.h"
#include "foundation/byte_writer.h"
#include "platform/clock.h"
#include "records/trace_filter.h"

namespace velmora {
namespace {

constexpr uint32_t kHistoryPauseMs = 40;
constexpr uint32_t kSnapshotPauseMs = 5;

constexpr uint32_t kShortFormSpan = 216'000;  // Five days.
constexpr uint32_t kShortFormRecords = 50;

constexpr uint8_t kFilterFollows = 0x01;
constexpr uint8_t kExtends = 0x02;
constexpr uint8_t kOpenEnded = 0x04;

constexpr uint8_t kSnapshotForm = 1;
constexpr uint8_t kBookForm = 0;
constexpr uint8_t kCodesForm = 1;
constexpr uint8_t kLogonUploadSubtype = 0;

ByteWriter Begin(MessageType type) {
  ByteWriter out;
  out.U8(ToByte(type));
  return out;
}

uint32_t OnWire(OpTag tag) { return static_cast<uint32_t>(tag); }

// A request names its symbol by the server's id or, while that is unknown, by a text behind its fixed part.
class SymbolReference {
 public:
  SymbolReference(const SymbolTable& symbols, uint32_t index) : server_id_(symbols.GetServerId(index)) {
    if (server_id_ == 0) text_ = kStoredTextMark + symbols.GetSymbolText(index);
  }

  uint32_t server_id() const { return server_id_; }
  void AppendText(ByteWriter& out) const {
    if (server_id_ == 0) out.TerminatedText(text_);
  }

 private:
  uint32_t server_id_;
  std::string text_;
};

uint8_t HistoryFlags(const HistoryRequest& request) {
  uint8_t flags = 0;
  if (request.filter) flags |= kFilterFollows;
  if (request.extend) flags |= kExtends;
  if (request.open || request.to == 0) flags |= kOpenEnded;
  return flags;
}

void AppendFilter(ByteWriter& out, const TraceFilter& filter) {
  ByteWriter block;
  block.U8(static_cast<uint8_t>(filter.kind_filter_on));
  for (const int32_t keep : {filter.bid, filter.ask, filter.trade, filter.info}) block.U8(static_cast<uint8_t>(keep));
  const size_t exchange_count = std::min<size_t>(filter.exchange_count, filter.exchanges.size());
  block.U32(filter.min_size).U8(static_cast<uint8_t>(exchange_count));
  for (size_t i = 0; i < exchange_count; ++i) block.I32(filter.exchanges[i]);
  block.F32(filter.min_price).F32(filter.max_price);
  out.U8(static_cast<uint8_t>(block.size())).Bytes(block.bytes());
}

uint8_t ChooseMask() {
  uint8_t mask = 0;
  for (int attempt = 0; attempt < 3 && mask == 0; ++attempt) mask = static_cast<uint8_t>(Clock::Now());
  return mask;
}

}  // namespace

bool UsesShortForm(const HistoryRequest& request) {
  return !request.begin_given && request.filter && (request.to == 0 || request.to - request.from < kShortFormSpan);
}

bool Requests::SendEcho() { return Send(Begin(MessageType::kServerTime).bytes()); }

bool Requests::RequestPermissions() {
  return SendAwaited(kPermissionsTag, Begin(MessageType::kPermissions).bytes(), kNoPause);
}

bool Requests::RequestServerList() { return Send(Begin(MessageType::kServerList).U8(0).bytes()); }

bool Requests::SendCommandText(std::string_view text) {
  return text.size() <= kLongestShortText && Send(Begin(MessageType::kText).TerminatedText(text).bytes());
}

// The mask deliberately has no field of its own; it shows only as the masked terminator.
bool Requests::SendMaskedText(uint8_t subtype, std::string_view text) {
  const uint8_t mask = ChooseMask();
  ByteWriter out = Begin(MessageType::kText);
  out.U8(subtype);
  for (const char c : text) out.U8(static_cast<uint8_t>(c ^ mask));
  return Send(out.U8(mask).bytes());
}

bool Requests::SendLogonUpload(const LogonUploadInfo& info) {
  return SendMaskedText(kLogonUploadSubtype, FormatLogonUpload(info));
}

// Deliberately without a terminator, and whether logged on or not.
bool Requests::SendTopicRequest(std::string_view text, uint8_t subtype) {
  return link_.SendToServer(Begin(MessageType::kTopic).U8(subtype).Text(text).bytes());
}

bool Requests::SendHistoryRequest(const HistoryRequest& request) {
  const SymbolReference symbol(symbols_, request.symbol_index);
  const bool short_form = UsesShortForm(request);

  ByteWriter out = Begin(MessageType::kHistory);
  out.U8(static_cast<uint8_t>(request.kind)).U8(request.delayed).U8(short_form).U32(symbol.server_id());
  out.U32(short_form ? kShortFormRecords : request.from).U32(request.to).U16(request.interval);
  out.U8(HistoryFlags(request)).U8(0).U32(OnWire(request.tag));
  symbol.AppendText(out);
  if (request.filter) AppendFilter(out, *request.filter);
  return SendAndPause(out.bytes(), kHistoryPauseMs);
}

bool Requests::SendSnapshotRequest(uint32_t symbol_index, OpTag tag, bool delayed, uint8_t chunk_mask) {
  const SymbolReference symbol(symbols_, symbol_index);
  ByteWriter out = Begin(MessageType::kSnapshot);
  out.U8(kSnapshotForm).U8(delayed).U8(chunk_mask).U32(symbol.server_id()).U32(OnWire(tag));
  symbol.AppendText(out);
  return SendAndPause(out.bytes(), kSnapshotPauseMs);
}

bool Requests::SendUnsubscribe(uint32_t server_id, SubscriptionKind kind) {
  return Send(Begin(MessageType::kUnsubscribe).U8(static_cast<uint8_t>(kind)).U32(server_id).bytes());
}

bool Requests::SendLevelIISubscription(uint32_t symbol_index, OpTag tag, bool level_ii) {
  const SymbolReference symbol(symbols_, symbol_index);
  ByteWriter out = Begin(MessageType::kLevelII);
  out.U8(kBookForm).U8(level_ii).U8(0).U32(symbol.server_id()).U32(OnWire(tag));
  symbol.AppendText(out);
  return Send(out.bytes());
}

bool Requests::SendLevelIIRequest(OpTag tag, uint16_t code_index) {
  if (!link_.IsLoggedOn()) return false;
  codes_.MarkRequested(code_index);
  return SendCodeRequest(tag, {&code_index, 1});
}

bool Requests::SendLevelIIListRequest(OpTag tag, std::span<const uint16_t> code_indexes) {
  return link_.IsLoggedOn() && SendCodeRequest(tag, codes_.MarkNewCodes(code_indexes));
}

bool Requests::SendCodeRequest(OpTag tag, std::span<const uint16_t> code_indexes) {
  ByteWriter out = Begin(MessageType::kLevelII);
  out.U8(kCodesForm).Zeros(2).U32(OnWire(tag)).U16(static_cast<uint16_t>(code_indexes.size()));
  for (const uint16_t index : code_indexes) out.U16(index);
  return Send(out.bytes());
}

bool Requests::SendSymbolListRequest(uint8_t kind, std::string_view text, OpTag tag) {
  return Send(Begin(MessageType::kSymbolList).U8(kind).Zeros(2).U32(OnWire(tag)).TerminatedText(text).bytes());
}

bool Requests::SendTopListRequest(uint8_t slot, TopListAction action, OpTag tag) {
  if (!link_.IsLoggedOn()) return false;
  if (action == TopListAction::kBind) top_lists_.Bind(slot, tag);
  if (action == TopListAction::kUnbind) top_lists_.Bind(slot, OpTag::kNone);
  return Send(Begin(MessageType::kTopList).U8(static_cast<uint8_t>(action)).U8(slot).U8(top_list_size_).bytes());
}

bool Requests::Send(std::span<const uint8_t> message) { return link_.IsLoggedOn() && link_.SendToServer(message); }

bool Requests::SendAndPause(std::span<const uint8_t> message, uint32_t pause_ms) {
  if (!Send(message)) return false;
  if (!user_mode_ && pause_ms != kNoPause) link_.PauseAfterRequest(pause_ms);
  return true;
}

bool Requests::SendAwaited(OpTag tag, std::span<const uint8_t> message, uint32_t pause_ms) {
  const auto type = MessageType{message.front()};
  awaited_.Expect(tag, type);
  const bool sent = SendAndPause(message, pause_ms);
  if (!sent) awaited_.Withdraw(tag, type);
  return sent;
}

}  // namespace velmora
