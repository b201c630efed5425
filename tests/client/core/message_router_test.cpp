/*
 * Sends raw server messages through the scripted router and checks what reaches the host: calls to
 * operators, dialogs, status texts and subscriptions. A message is a type byte followed by its
 * fields, and the tests alter single bytes of a few sample messages to reach each case. Receive
 * returns when the client has handled a message, while router.Send only puts it on its way, so a
 * group of sends has to end with a Receive. Subscriptions are read by removing them, which leaves
 * the next case a clean start.
 */
#include "client/routing/message_router.h"

#include "client/routing/stream_damage.h"
#include "session_fixture.h"

namespace velmora {
namespace {

using router::Message;
using testing::ElementsAre;
using testing::IsEmpty;

// Every reply is for operator 7 and the symbol with server id 0x0109.
constexpr OpTag kTag{7};
// Numbers travel with the low byte first, so this id appears in the messages as 9, 1, 0, 0.
constexpr uint32_t kServerId = 0x0109;
// The operator's tag starts at byte 8 and the server id at byte 12; in the snapshot they start at
// bytes 4 and 8.
const Message kHistory = {4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 9, 1, 0, 0};
const Message kSnapshot = {10, 1, 0, 0, 7, 0, 0, 0, 9, 1, 0, 0};
const Message kBook = {43, 0, 0, 0, 7, 0, 0, 0, 9, 1, 0, 0};
const Message kSymbolList = {34, 0, 0, 0, 7, 0, 0, 0};
// Shares type 43 with the book and differs from it in byte 1. It gives code 5 the text "GSCO".
const Message kCodeList = {43, 1, 0, 0, 7, 0, 0, 0, 1, 0, 5, 0, 'G', 'S', 'C', 'O'};

// Works on its own copy, so the sample stays unchanged. at() throws if the offset lies outside the
// message.
Message With(Message message, size_t offset, uint8_t value) {
  message.at(offset) = value;
  return message;
}

class MessageRouterTest : public SessionFixture {
 protected:
  // Every test starts logged on, and the calls made by the logon are cleared so that exact lists
  // of calls hold only what the test caused.
  MessageRouterTest() {
    LogOn();
    calls.Clear();
  }

  // The stream that operator 7 follows, which it then leaves.
  std::optional<SubscriptionKind> TakeSubscription() {
    // Stops at the first kind it finds and removes only that one. An empty result means operator 7
    // follows none of the three.
    for (const auto kind : {SubscriptionKind::kRealtime, SubscriptionKind::kDelayed, SubscriptionKind::kLevelII}) {
      if (client().subscriptions().RemoveSubscriber(kServerId, kTag, kind)) return kind;
    }
    return std::nullopt;
  }
};

TEST_F(MessageRouterTest, DeliversRepliesWholeAndSubscribesAsTheirHeadersSay) {
  // Byte 2 picks the stream: for history and snapshots any tested value but 0 means delayed, and
  // for a book 2 is realtime and 3 is Level II. History with 1 in byte 5 is delivered but
  // subscribes nobody, and so are the two lists.
  const std::pair<Message, std::optional<SubscriptionKind>> cases[] = {
      {kHistory, SubscriptionKind::kRealtime},
      {With(kHistory, 1, 1), SubscriptionKind::kRealtime},
      {With(kHistory, 2, 1), SubscriptionKind::kDelayed},
      {With(kHistory, 5, 1), std::nullopt},
      {kSnapshot, SubscriptionKind::kRealtime},
      {With(kSnapshot, 2, 9), SubscriptionKind::kDelayed},
      {With(kBook, 2, 2), SubscriptionKind::kRealtime},
      {With(kBook, 2, 3), SubscriptionKind::kLevelII},
      {kCodeList, std::nullopt},
      {kSymbolList, std::nullopt},
  };
  for (const auto& [message, subscription] : cases) {
    SCOPED_TRACE(testing::PrintToString(message));
    calls.Clear();
    Receive(message);
    // The size is that of the whole message, header included, for example 16 bytes for history.
    EXPECT_THAT(calls.All(), ElementsAre(Format("message %d of %d bytes for 7", message[0], message.size())));
    EXPECT_EQ(TakeSubscription(), subscription);
  }
}

// A server may send history that no request awaits, again after a reply has ended, and on a new connection: every
// part is handed on, and none is a sign of a spoiled stream.
TEST_F(MessageRouterTest, HandsAnOperatorEveryHistoryReplyForItsTag) {
  // The last part of a reply has 0xFF in both byte 4 and byte 5; the part before it has 1 in byte
  // 4.
  const Message history_end = With(With(kHistory, 4, 0xFF), 5, 0xFF);
  const std::vector<Message> reply = {kHistory, With(kHistory, 4, 1), history_end};
  for (int time = 0; time < 2; ++time) {
    for (const Message& message : reply) Receive(message);
  }
  DropConnection();
  LogOn();
  calls.Clear();
  for (const Message& message : reply) Receive(message);
  EXPECT_EQ(calls.All().size(), reply.size());
  EXPECT_FALSE(client().stream_damage().HasSpell());
}

// A request for several chunks may be answered with a reply for each.
TEST_F(MessageRouterTest, HandsAnOperatorEverySnapshotReplyAsNoSignOfASpoiledStream) {
  for (int reply = 0; reply < 2; ++reply) Receive(kSnapshot);
  EXPECT_THAT(calls.All(), ElementsAre("message 10 of 12 bytes for 7", "message 10 of 12 bytes for 7"));
  EXPECT_EQ(TakeSubscription(), SubscriptionKind::kRealtime);
  // Gives the client time to act on a suspicion before the check that it asked the server for
  // nothing.
  PassTime(StreamDamage::kSoundFor);
  EXPECT_THAT(Sent(MessageType::kPermissions), IsEmpty());
}

TEST_F(MessageRouterTest, SubscribesNobodyWhoDeclinedOrIsGone) {
  for (const Delivery answer : {Delivery::kDeclined, Delivery::kNoOperator}) {
    // Sets what the host answers when a message is handed to it. A subscription must follow only
    // when an operator took the message.
    delivery = answer;
    for (const Message& message : {kHistory, kSnapshot, kBook}) Receive(message);
    EXPECT_EQ(TakeSubscription(), std::nullopt);
  }
  // The host still answers that there is no operator, yet the list must fill the client's own
  // table, where code 5 was marked as requested.
  client().requests().codes().MarkRequested(5);
  Receive(kCodeList);
  EXPECT_EQ(client().requests().codes().GetCodeTableEntry(5), "GSCO");
}

TEST_F(MessageRouterTest, DropsEveryMessageThatIsCutShort) {
  const Message plain_text = {50, 10, 'H', 'i', 0};
  const Message styled_text = {50, 11, 0x30, 0, 0, 0, 'H', 0, 'C', 0};
  const Message names = {9, 255, 0, 0, 0, 0, 1, 0, 2, 'U', 'p'};
  const Message no_permissions = router::PermissionsAnswer(std::vector<uint32_t>(4));
  const Message other_time = router::ServerTimeAnswer(ETime::FromCalendar(1999, 1, 1));
  for (const Message& message : {kHistory, kSnapshot, kBook, kSymbolList, kCodeList, plain_text, styled_text, names,
                                 no_permissions, other_time, Message{1, 23}, Message{19, 0}}) {
    // Sends every shorter length, from the type byte alone to one byte less than the whole: the
    // 12-byte snapshot gives 11 pieces. The whole message is not sent here.
    for (auto end = message.begin() + 1; end != message.end(); ++end) router.Send({message.begin(), end});
  }
  // This one has its full length, but byte 1 is neither the 0 of a book nor the 1 of a code list.
  router.Send(With(kBook, 1, 2));
  // Also whole, but with 13 in byte 3 it is no valid time. As the last message it is sent with
  // Receive, so everything before it has been handled when the checks begin.
  Receive(With(other_time, 3, 13));

  EXPECT_THAT(calls.All(), IsEmpty());
  EXPECT_THAT(dialogs.boxes(), IsEmpty());
  // The single text comes from the logon; the cut permission answers must not add another.
  EXPECT_EQ(status.Count("Permissions available."), 1u);
  EXPECT_EQ(client().GetServerETime(), server_time.value());
  EXPECT_TRUE(client().IsLoggedOn() && !client().IsLogoffForced());
}

TEST_F(MessageRouterTest, ASnapshotThatMayNotStreamIsUnsubscribedByItsServerId) {
  Set(kParamSnapshotStreaming, 0);
  Receive(With(kSnapshot, 2, 1));
  // Type 11 is followed by a 1 and then the server id, low byte first.
  EXPECT_THAT(Sent(MessageType::kUnsubscribe), ElementsAre(Message{11, 1, 9, 1, 0, 0}));

  // Operator 8 still follows the symbol, so the server must not be told to stop, and operator 7 is
  // still not subscribed.
  client().subscriptions().AddSubscriber(kServerId, OpTag{8}, SubscriptionKind::kRealtime);
  Receive(kSnapshot);
  EXPECT_THAT(Sent(MessageType::kUnsubscribe), IsEmpty());
  EXPECT_EQ(TakeSubscription(), std::nullopt);
}

TEST_F(MessageRouterTest, StreamsToASubscriberUntilTheConnectionDrops) {
  // The price is in the last two bytes: 0xD2, 0x04 is 0x04D2, or 1234.
  const Message trade_at_1234 = {30, 9, 1, 0, 0x95, 0, 0, 0, 0, 0, 0, 'n', 0xD2, 0x04};
  Receive(kHistory);
  calls.Clear();
  Receive(trade_at_1234);
  // Of these 14 bytes the operator gets the 8 that follow the server id, while the topic below is
  // counted with all 3 of its bytes.
  Receive({27, 0, 9, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  Receive({100, 0, 'x'});
  EXPECT_THAT(calls.All(), ElementsAre("tick at 1234 for 7", "message 27 of 8 bytes for 7", "topic of 3 bytes"));

  DropConnection();
  EXPECT_EQ(TakeSubscription(), std::nullopt);
}

// The router goes on coding against the records that it sent whole before the cut.
TEST_F(MessageRouterTest, ARecordSentWholeBeforeACutTakesDeltasAfterTheReconnect) {
  // Record 5 of stream 0 for server id 0x0109: a trade of 100 at 1234 (price type 12) on exchange 'n', lists empty.
  const Message full = {40,   0xB1, 0x54, 0x42, 0x41, 0x05, 0x3F, 0x40, 0x07, 0x80,
                        0x00, 0x78, 0x6D, 0xCA, 0x9A, 0x46, 0xC8, 0x00, 0x00};
  // Record 5: the price rises by 6, a step not yet on its list.
  const Message six_up = {42, 0x15, 0x5C, 0x58, 0x00};
  Receive(kHistory);
  calls.Clear();
  Receive(full);
  EXPECT_THAT(calls.All(), ElementsAre("tick at 1234 for 7"));

  DropConnection();
  LogOn();
  // The drop ended the subscription, so operator 7 must be subscribed again to see a tick. The
  // record itself has to survive the drop, as the price is 1234 + 6 = 1240.
  Receive(kHistory);
  calls.Clear();
  Receive(six_up);
  EXPECT_THAT(calls.All(), ElementsAre("tick at 1240 for 7"));
}

TEST_F(MessageRouterTest, ATopListGoesToTheOperatorOfItsSlot) {
  // Slots 255 and 0 are the two ends of what the slot byte can hold.
  client().requests().top_lists().Bind(255, kTag);
  client().requests().top_lists().Bind(0, OpTag{8});
  // Byte 1 is the slot. The operator gets what follows it: 9 of these 11 bytes, and 3 of the 5 in
  // the next message.
  Receive({9, 255, 0, 0, 0, 0, 1, 0, 2, 'U', 'p'});
  Receive({9, 0, 1, 2, 3});
  EXPECT_EQ(client().requests().top_lists().FindTopListSlot("Up"), 0);
  EXPECT_THAT(calls.All(), ElementsAre("message 9 of 9 bytes for 7", "message 9 of 3 bytes for 8"));
}

TEST_F(MessageRouterTest, ShowsTheServersTexts) {
  Receive({50, 10, 'H', 'i', 0});
  // The style is four bytes, low byte first: 0x34, 0, 4, 0 is 0x40034. The text comes next, then
  // the title.
  Receive({50, 11, 0x34, 0, 4, 0, 'H', 'o', 0, 'C', 0});
  // Kind 12 shows no box, so only two are expected.
  Receive({50, 12, 'N', 'o', 0});
  using Box = RecordedDialogs::Box;
  EXPECT_THAT(dialogs.boxes(),
              ElementsAre(Box{"Ostrivane Message", "Hi", DialogStyle{0x11040}}, Box{"C", "Ho", DialogStyle{0x40034}}));
}

TEST_F(MessageRouterTest, CountsEvenWhatItDoesNotUnderstand) {
  MessageCountersBlock counters{};
  // The block is passed once, before any message, and the client goes on counting in it: two
  // messages of 3 and 2 bytes make 5.
  Pass(kParamMessageCounters, &counters);
  Receive({200, 1, 2});
  Receive({200, 1});
  EXPECT_EQ(counters.messages[200], 2u);
  EXPECT_EQ(counters.bytes[200], 5u);

  // The reset clears the numbers in the block already passed, along with the client's own total.
  Set(kParamResetCounters, 0);
  EXPECT_EQ(counters.messages[200] + counters.bytes[200] + client().bytes_received(), 0u);
}

TEST_F(MessageRouterTest, AnEchoMakesReadyOnceWhenAskedTo) {
  Set(kParamReadyOnNextEcho, 1);
  for (int i = 0; i < 2; ++i) {
    client().SendLinkEcho();
    // The clock moves only here, between the echo and its answer, so the round trip is exactly
    // 100. The second echo is measured as well but must not report ready again.
    clock.Advance(100);
    router.AnswerEcho();
    Settle();
    EXPECT_EQ(status.Count("<ready>"), 1u);
    EXPECT_EQ(client().last_round_trip(), 100);
  }
}

}  // namespace
}  // namespace velmora
