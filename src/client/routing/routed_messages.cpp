#include "client/routing/routed_messages.h"

#include <algorithm>

#include "client/realtime/realtime_messages.h"
#include "connection/message_type.h"
#include "foundation/byte_reader.h"

namespace velmora {
namespace {

constexpr uint8_t kBookForm = 0;
constexpr uint8_t kCodeListForm = 1;
constexpr uint8_t kByParticipant = 0x01;

constexpr uint8_t kFirstForcedLogoffCode = 23;

constexpr uint8_t kPlainText = 10;
constexpr uint8_t kStyledText = 11;

// From the type byte on, as far as the client reads every message of the type.
struct HeaderLength {
  MessageType type;
  size_t bytes;
};
constexpr HeaderLength kHeaderLengths[] = {
    {MessageType::kServerTime, 17}, {MessageType::kHistory, 16},         {MessageType::kTopList, 2},
    {MessageType::kSnapshot, 12},   {MessageType::kSubscriberRecord, 6}, {MessageType::kSecondSubscriberRecord, 6},
    {MessageType::kSymbolList, 8},  {MessageType::kLevelII, 2},
};
constexpr size_t kBookHeader = 12;
constexpr size_t kCodeListHeader = 8;

size_t HeaderLengthOf(std::span<const uint8_t> message) {
  const auto type = MessageType{message.front()};
  if (type == MessageType::kLevelII && message.size() > 1) {
    if (message[1] == kBookForm) return kBookHeader;
    if (message[1] == kCodeListForm) return kCodeListHeader;
  }
  const auto* found = std::ranges::find(kHeaderLengths, type, &HeaderLength::type);
  return found == std::end(kHeaderLengths) ? 0 : found->bytes;
}

template <typename T>
std::optional<T> IfWhole(const ByteReader& in, const T& parsed) {
  return in.ok() ? std::optional(parsed) : std::nullopt;
}

}  // namespace

bool EndsInsideItsHeader(std::span<const uint8_t> message) {
  if (message.empty()) return false;
  // Its flags tell which fields follow, and all of them come.
  if (MessageType{message.front()} == MessageType::kCompactTrade) return !ParseCompactTrade(message);
  return message.size() < HeaderLengthOf(message);
}

std::optional<OperatorReply> ParseHistoryReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(2);
  const bool delayed = in.U8() != 0;
  in.Skip(1);
  const uint16_t chunk = in.U16();
  in.Skip(2);
  // A server may send history that no request of the operator awaits: it is taken like any other.
  OperatorReply reply{OpTag{in.U32()}, {}};
  const uint32_t server_id = in.U32();
  if (chunk == 0) reply.stream = {server_id, TickStream(delayed)};
  return IfWhole(in, reply);
}

std::optional<OperatorReply> ParseSnapshotReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(2);
  const bool delayed = in.U8() != 0;
  in.Skip(1);
  const OpTag tag{in.U32()};
  const uint32_t server_id = in.U32();
  // Not matched to a request: one for several chunks may be answered in several replies.
  return IfWhole(in, OperatorReply{tag, {{server_id, TickStream(delayed)}}});
}

std::optional<OperatorReply> ParseSymbolListReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(4);
  const OpTag tag{in.U32()};
  return IfWhole(in, OperatorReply{tag, {}});
}

std::optional<OperatorReply> ParseLevelIIReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const uint8_t form = in.U8();
  const bool by_participant = in.U8() & kByParticipant;
  in.Skip(1);
  OperatorReply reply{OpTag{in.U32()}, {}};
  if (form == kBookForm) {
    reply.stream = {in.U32(), by_participant ? SubscriptionKind::kLevelII : SubscriptionKind::kRealtime};
  } else if (form != kCodeListForm) {
    in.Fail();
  }
  return IfWhole(in, reply);
}

std::optional<uint8_t> ParseForcedLogoff(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const uint8_t code = in.U8();
  if (code < kFirstForcedLogoffCode) in.Fail();
  return IfWhole(in, code);
}

std::optional<ServerText> ParseServerText(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const uint8_t subtype = in.U8();
  if (subtype == kPlainText) {
    const std::string_view text = in.TerminatedText();
    return IfWhole(in, ServerText{text, "Ostrivane Message", DialogStyle::kSystemModalInformation});
  }
  if (subtype == kStyledText) {
    const DialogStyle style{in.U32()};
    const std::string_view text = in.TerminatedText();
    const std::string_view caption = in.TerminatedText();
    return IfWhole(in, ServerText{text, caption, style});
  }
  return std::nullopt;
}

}  // namespace velmora
