#include "client/routing/message_router.h"

#include <string>

#include "client/client_core.h"
#include "client/routing/routed_messages.h"
#include "connection/message_type.h"
#include "foundation/byte_reader.h"

namespace velmora {
namespace {

// Blocks the dispatch thread until the user has closed the box.
void ShowServerText(std::span<const uint8_t> message) {
  if (const auto box = ParseServerText(message)) {
    ShowMessageBox(std::string(box->caption), std::string(box->text), box->style);
  }
}

}  // namespace

MessageRouter::MessageRouter(ClientCore& client, PeriodicTimer& save_timer)
    : client_(client), save_timer_(save_timer), feed_(client.subscriptions()) {}

bool MessageRouter::Route(Message message) {
  counters_.Count(message.front(), message.size());
  if (EndsInsideItsHeader(message)) client_.stream_damage().Note();
  client_.CheckStreamRepaired();
  using enum MessageType;
  switch (MessageType{message.front()}) {
    case kLogon:
      return client_.IsLogoffForced();
    case kEcho:
      OnEchoReply();
      return false;  // The connection measures it.
    case kLogoff:
      OnForcedLogoff(message);
      break;
    case kServerTime:
      OnServerTime(message);
      break;
    case kSymbolIds:
      OnSymbolIds(message);
      break;
    case kServerList:
      OnServerList(message);
      break;
    case kPermissions:
      OnPermissions(message);
      break;
    case kText:
      ShowServerText(message);
      break;

    case kHistory:
      Deliver(ParseHistoryReply(message), message);
      break;
    case kSymbolList:
      Deliver(ParseSymbolListReply(message), message);
      break;
    case kSnapshot:
      OnSnapshotReply(message);
      break;
    case kLevelII:
      OnLevelIIReply(message);
      break;
    case kTopList:
      OnTopListReply(message);
      break;
    case kTopic:
      operators().DispatchTopicItem(message);
      break;

    case kFullRecord:
    case kDeltaRecord:
    case kDelayedFullRecord:
    case kDelayedDeltaRecord:
    case kLevelIIFullRecord:
    case kLevelIIDeltaRecord:
      feed_.OnRealtimeUpdate(message, client_.options().Convert4DigitFractionalPricesTo2(), operators());
      break;
    case kCompactTrade:
      feed_.OnCompactTrade(message, operators());
      break;
    case kSubscriberRecord:
    case kSecondSubscriberRecord:
      feed_.OnSubscriberRecord(message, operators());
      break;
    case kRecordCheck:
      feed_.OnRecordCheck(message);
      break;

    default:
      return false;
  }
  return true;
}

void MessageRouter::OnForcedLogoff(Message message) {
  if (const auto code = ParseForcedLogoff(message)) client_.ForceLogoff(*code);
}

void MessageRouter::OnEchoReply() {
  if (ready_on_next_echo_) client_.OnReady();
}

// While the stream is spoiled a time may be made up; the repair asks for it anew. No sound server brings a spell about.
void MessageRouter::OnServerTime(Message message) {
  if (client_.stream_damage().HasSpell()) return;
  if (client_.server_clock().OnServerTime(message) == ServerClock::Reading::kSlow) save_timer_.MakeDue();
}

void MessageRouter::OnSymbolIds(Message message) {
  const auto answer = client_.symbols().OnSymbolIds(message, operators());
  if (!answer) return;
  client_.async_lookups().OnSymbolAnswer(answer->asked_text, answer->index);
  client_.notifier().NotifySymbolAnswer(answer->asked_text);
}

void MessageRouter::OnServerList(Message message) {
  ByteReader in(message);
  in.Skip(1);
  const uint8_t form = in.U8();
  if (in.ok() && form == 0) client_.servers().OnServerList(in.Rest());
}

// The server sends the words only as the answer to a request; a frame of their type that no request awaits is not
// the server's, and would take the account's access away.
void MessageRouter::OnPermissions(Message message) {
  AwaitedReplies& awaited = client_.requests().awaited();
  if (!awaited.IsAwaited(Requests::kPermissionsTag, MessageType::kPermissions)) return;
  if (!client_.permissions().OnPermissions(message)) return;
  awaited.Withdraw(Requests::kPermissionsTag, MessageType::kPermissions);
  client_.notifier().NotifyPermissions();
}

void MessageRouter::OnTopListReply(Message message) {
  ByteReader in(message);
  in.Skip(1);
  const uint8_t slot = in.U8();
  if (!in.ok()) return;
  TopListSlots& slots = client_.requests().top_lists();
  if (slot == TopListSlots::kNamesSlot && !slots.OnTopListNames(message)) return;
  operators().DeliverMessage(slots.BoundOperator(slot), MessageType::kTopList, in.Rest());
}

void MessageRouter::OnSnapshotReply(Message message) {
  const auto reply = ParseSnapshotReply(message);
  if (!Deliver(reply, message) || client_.permissions().SnapshotStreaming()) return;
  // The server has begun to stream. Joining and leaving tells it to stop, unless another operator is listening.
  for (const SubscriptionKind kind : {SubscriptionKind::kDelayed, SubscriptionKind::kRealtime}) {
    client_.subscriptions().RemoveSubscriber(reply->stream->server_id, reply->tag, kind);
  }
}

void MessageRouter::OnLevelIIReply(Message message) {
  const auto reply = ParseLevelIIReply(message);
  const bool is_code_list = reply && !reply->stream;
  if (is_code_list && !client_.requests().codes().OnCodeTableUpdate(message)) return;
  Deliver(reply, message);
}

bool MessageRouter::Deliver(const std::optional<OperatorReply>& reply, Message message) {
  if (!reply) return false;
  const auto type = MessageType{message.front()};
  const Delivery delivery = operators().DeliverMessage(reply->tag, type, message);
  if (delivery == Delivery::kAccepted && reply->stream) {
    client_.subscriptions().AddSubscriber(reply->stream->server_id, reply->tag, reply->stream->kind);
  }
  return delivery != Delivery::kNoOperator;
}

OperatorPort& MessageRouter::operators() const { return *client_.operators(); }

}  // namespace velmora
