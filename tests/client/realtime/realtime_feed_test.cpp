/*
 * Plays the server to a realtime feed and checks what the subscribers get. The tests keep a
 * server-side copy of a record, encode full forms, deltas and checks from it and pass them to the
 * feed, which holds its own record for each stream and delivers a tick for each update it can
 * decode. A delta makes sense only on top of the state the server coded it from, so the order of
 * updates matters. Record checks compare the two copies and repair the feed's when they differ.
 */
#include "client/realtime/realtime_feed.h"

#include <new>

#include "client/session_tables_test.h"
#include "connection/message_type.h"
#include "router/tick_sender.h"

namespace velmora {
namespace {

using enum SubscriptionKind;
using testing::_;
using testing::ElementsAre;
using testing::ElementsAreArray;

class RealtimeFeedTest : public SessionTablesTest {
 protected:
  // Goes over the wire low byte first, which is why the messages below carry it as 1, 2, 3.
  static constexpr uint32_t kServerId = 0x030201;
  static constexpr OpTag kThird{0x66};
  static constexpr TickEntry kTick{1000, 5, 14, 0x80, 1, 'n', 12355, 100};

  class Subscribers : public IdleOperators {
   public:
    MOCK_METHOD(Delivery, DeliverMessage, (OpTag, MessageType, std::span<const uint8_t>), (override));
    MOCK_METHOD(void, DeliverTick, (OpTag, const TickEntry&), (override));
  };

  // One subscriber for each stream, so the tag that receives a tick tells which stream it came
  // through.
  RealtimeFeedTest() {
    subscriptions.AddSubscriber(kServerId, kFirst, kRealtime);
    subscriptions.AddSubscriber(kServerId, kSecond, kDelayed);
    subscriptions.AddSubscriber(kServerId, kThird, kLevelII);
    servers_copy.entry = kTick;
    servers_copy.record_id = 0xFFFFFFF0;
    servers_copy.symbol_id = kServerId;
  }

  void Update(uint8_t type, std::span<const uint8_t> encoded, bool convert_prices = false) {
    feed.OnRealtimeUpdate(ByteWriter().U8(type).Bytes(encoded).bytes(), convert_prices, operators);
  }

  // The head is ten bytes: 47, the stream, the record id and four zeros. The server's bytes of the
  // record follow.
  void Check(uint8_t kind, std::span<const uint8_t> bytes, uint32_t record_id = 0xFFFFFFF0) {
    feed.OnRecordCheck(ByteWriter().U8(47).U8(kind).U32(record_id).Zeros(4).Bytes(bytes).bytes());
  }

  static TickEntry TickAt(int32_t price, uint8_t price_type = 14) {
    TickEntry tick = kTick;
    tick.Price = price;
    tick.PriceType = price_type;
    return tick;
  }

  // Plays the server's side. EncodeDelta codes a tick against the state this copy is in, so the
  // order of the calls matters even when a result is not sent.
  BASaleRecord servers_copy;
  // Strict, so a delivery that no test expects is a failure. This is how the tests show that a
  // message was dropped.
  testing::StrictMock<Subscribers> operators;
};

TEST_F(RealtimeFeedTest, EachStreamHasItsOwnRecordsAndSubscribers) {
  // The same bytes go to all three streams under one record id. If the streams shared their
  // records, the early delta of the second stream would find the first one's record and deliver a
  // tick.
  const auto full = servers_copy.Encode();
  const auto delta = servers_copy.EncodeDelta(TickAt(12360));
  const struct {
    uint8_t full_type, delta_type;
    OpTag subscriber;
  } streams[] = {{40, 42, kFirst}, {39, 41, kSecond}, {44, 45, kThird}};

  testing::InSequence in_order;
  for (const auto& [full_type, delta_type, subscriber] : streams) {
    Update(delta_type, delta);  // Too early: this stream has no such record yet.
    EXPECT_CALL(operators, DeliverTick(subscriber, kTick));
    EXPECT_CALL(operators, DeliverTick(subscriber, TickAt(12360)));
    Update(full_type, full);
    Update(delta_type, delta);
  }
}

TEST_F(RealtimeFeedTest, ACutFullRecordLeavesTheStoredOne) {
  const auto full = servers_copy.Encode();
  EXPECT_CALL(operators, DeliverTick(kFirst, kTick));
  Update(40, full);
  // Tries every length short of the whole. None may deliver anything or spoil the stored record,
  // which the delta below still builds on.
  for (size_t length = 0; length < full.size(); ++length) Update(40, std::span(full).first(length));
  Update(42, {});

  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(12350)));
  Update(42, servers_copy.EncodeDelta(TickAt(12350)));
}

TEST_F(RealtimeFeedTest, ConvertsPricesForSubscribersButNotInTheStoredRecord) {
  // Going from price type 14 to 12 drops two decimals and rounds: 12355 becomes 124, and 12349
  // below becomes 123. The second tick comes out right only because the stored price is still
  // 12355. A price of type 13 passes unchanged.
  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(124, 12)));
  Update(40, servers_copy.Encode(), true);
  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(123, 12)));
  Update(42, servers_copy.EncodeDelta(TickAt(12349)), true);
  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(12349, 13)));
  Update(42, servers_copy.EncodeDelta(TickAt(12349, 13)), true);
}

TEST_F(RealtimeFeedTest, DecodesCompactTradesInEveryWidth) {
  const struct {
    uint8_t flags;
    std::string fields;
    OpTag subscriber;
    TickEntry tick;
  } cases[] = {
      {0x00, Wire({1, 2, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 200}), kSecond, {10, 4, 8, 0x0180, 0, 0x0201, -2, 200}},
      {0xDF, Wire({'n', 3, 0xFE, 0xFF, 12}), kFirst, {10, 5, 12, 0x0180, 3, 'n', 65534, 1}},
      {0xA5, Wire({'n', 1, 0, 7, 0}), kFirst, {10, 4, 8, 0x0180, 0, 'n', 1, 700}},
      {0xB7, Wire({'n', 3, 1, 0, 1, 0, 0, 1}), kFirst, {10, 4, 8, 0x0180, 3, 'n', 1, 0x01000001}},
  };
  // The flags set the width of the fields. In the first row the price FE FF FF FF is signed, -2;
  // in the second FE FF is unsigned, 65534, and the size of 1 takes no byte. In the third the size
  // 7 counts hundreds, 700.
  for (const auto& [flags, fields, subscriber, tick] : cases) {
    const std::string message = Wire({30, 1, 2, 3, flags, 0x2E, 1, 0, 0, 0x80, 1}) + fields;
    EXPECT_CALL(operators, DeliverTick(subscriber, tick));
    // The loop ends with the whole message, and the one expected call means that every shorter
    // length delivers nothing.
    for (size_t length = 0; length <= message.size(); ++length) {
      feed.OnCompactTrade(AsBytes(message).first(length), operators);
    }
  }
}

TEST_F(RealtimeFeedTest, HandsOnTheRecordOfAChangeNoticeWithItsLength) {
  EXPECT_CALL(operators, DeliverMessage(kFirst, MessageType{27}, ElementsAre(9, 8, 7, 6)));
  EXPECT_CALL(operators, DeliverMessage(kSecond, MessageType{28}, ElementsAre(9, 8, 7, 6, 5)));
  feed.OnSubscriberRecord(AsBytes(Wire({27, 0, 1, 2, 3, 0, 9, 8, 7, 6})), operators);
  feed.OnSubscriberRecord(AsBytes(Wire({28, 2, 1, 2, 3, 0, 9, 8, 7, 6, 5})), operators);
  // Three bytes of record, where this type had four above, so nothing is handed on.
  feed.OnSubscriberRecord(AsBytes(Wire({27, 0, 1, 2, 3, 0, 9, 8, 7})), operators);
}

TEST_F(RealtimeFeedTest, ASubscriberThatLeavesOrThrowsDoesNotDisturbTheOthers) {
  subscriptions.AddSubscriber(kServerId, kSecond, kRealtime);
  subscriptions.AddSubscriber(kServerId, kThird, kRealtime);
  testing::InSequence in_order;
  // The subscriber leaves while the feed is still going through the deliveries for this very tick.
  // The other two must still be reached, even though the next one throws.
  EXPECT_CALL(operators, DeliverTick(kThird, _)).WillOnce([&] {
    subscriptions.RemoveSubscriber(kServerId, kThird, kRealtime);
  });
  EXPECT_CALL(operators, DeliverTick(kSecond, _)).WillOnce(testing::Throw(std::bad_alloc()));
  EXPECT_CALL(operators, DeliverTick(kFirst, kTick));
  Update(40, servers_copy.Encode());
}

TEST_F(RealtimeFeedTest, CountsRecordChecksAndMismatches) {
  EXPECT_CALL(operators, DeliverTick(kFirst, _));
  Update(40, servers_copy.Encode());
  Check(0, servers_copy.Bytes().first(24));
  Check(0, ByteWriter().Bytes(servers_copy.Bytes()).U8(1).bytes());
  // From here the server's copy differs from the feed's. The checks for streams 1 and 9 find no
  // record to compare, so they count as checks but not as mismatches.
  servers_copy.entry.Size = 1;
  Check(1, servers_copy.Bytes());
  Check(9, servers_copy.Bytes());
  // Nine bytes are less than the head of a check, so this one is not even counted. The five
  // counted are the four above and the last one below.
  feed.OnRecordCheck(AsBytes(Wire({47, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(feed.record_mismatches(), 0);

  Check(0, servers_copy.Bytes());
  EXPECT_EQ(feed.record_checks(), 5);
  EXPECT_EQ(feed.record_mismatches(), 1);
}

TEST_F(RealtimeFeedTest, ARecordThatLostStepDeliversNothingUntilAWholeCheck) {
  const auto first_full_form = servers_copy.Encode();
  testing::InSequence in_order;
  EXPECT_CALL(operators, DeliverTick(kFirst, kTick));
  Update(40, first_full_form);
  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(12360)));
  Update(42, servers_copy.EncodeDelta(TickAt(12360)));

  EXPECT_CALL(operators, DeliverTick(kFirst, kTick));
  Update(40, first_full_form);  // Stale: our lists are empty again, the server's are not.
  Update(42, servers_copy.EncodeDelta(kTick));
  TickEntry a_second_later = kTick;
  ++a_second_later.Seconds;
  Update(42, servers_copy.EncodeDelta(a_second_later));  // Readable, but no longer from the server's state.
  // One byte short of the 180 of a whole record. It counts as a mismatch, but the delta after it
  // still delivers nothing.
  Check(0, servers_copy.Bytes().first(179));
  Update(42, servers_copy.EncodeDelta(kTick));  // A copy cut short repairs nothing.

  // The whole copy differs too, the second mismatch, and replaces the feed's record. The delta
  // that follows is coded from that same state and can be decoded again.
  Check(0, servers_copy.Bytes());
  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(12360)));
  Update(42, servers_copy.EncodeDelta(TickAt(12360)));
  EXPECT_EQ(feed.record_mismatches(), 2);
}

TEST_F(RealtimeFeedTest, ACheckForARecordNotHeldChangesNothing) {
  BASaleRecord other;
  other.entry = TickAt(999);
  other.record_id = 0xFFFFFFF1;
  other.symbol_id = kServerId;
  // A check does not create a record, so the delta after it has nothing to build on and delivers
  // nothing.
  Check(0, other.Bytes(), other.record_id);
  Update(42, other.EncodeDelta(TickAt(1000)));

  EXPECT_CALL(operators, DeliverTick(kFirst, kTick));
  Update(40, servers_copy.Encode());
  Check(0, other.Bytes(), other.record_id);
  // Now the id is one the feed holds, but only in stream 0. Checks for streams 1 and 2 must leave
  // that record alone, as the delta below shows.
  other.record_id = servers_copy.record_id;
  Check(1, other.Bytes());
  Check(2, other.Bytes());
  EXPECT_CALL(operators, DeliverTick(kFirst, TickAt(12360)));
  Update(42, servers_copy.EncodeDelta(TickAt(12360)));
  EXPECT_EQ(feed.record_checks(), 4);
  EXPECT_EQ(feed.record_mismatches(), 0);
}

TEST_F(RealtimeFeedTest, TheStandInRoutersCheckRepairsWhatAStaleFullFormBroke) {
  router::TickSender sender(kDelayed, kServerId);
  const auto full = sender.Encode(kTick);
  const auto check = sender.Check();
  const uint8_t head[] = {47, 1, 0x01, 0x02, 0x03, 0, 0, 0, 0, 0};
  // The entry with the low byte of each number first: 0xE8 0x03 is 1000 seconds, and 0x43 0x30 is
  // the price 12355.
  const uint8_t entry[] = {0xE8, 0x03, 0, 0, 5, 14, 0x80, 0, 1, 0, 0, 0, 'n', 0, 0, 0, 0x43, 0x30, 0, 0, 100, 0, 0, 0};
  // The sender uses the server id as the record id too, so the same four bytes come twice here and
  // once in the head.
  const uint8_t ids[] = {0x01, 0x02, 0x03, 0, 0x01, 0x02, 0x03, 0};
  ASSERT_EQ(check.size(), 190u);
  EXPECT_THAT(std::span(check).first(10), ElementsAreArray(head));
  EXPECT_THAT(std::span(check).subspan(10, 24), ElementsAreArray(entry));
  EXPECT_THAT(std::span(check).subspan(34, 4), ElementsAre(0, 1, 1, 0));  // Owns no id, multipliers 1, no flags.
  EXPECT_THAT(std::span(check).last(8), ElementsAreArray(ids));

  const TickEntry later = TickAt(12360);
  // Six updates and checks in a row yield four ticks after the first check: the stale full form is
  // delivered again, the delta after it is not, and the second check makes the last one readable.
  testing::InSequence in_order;
  EXPECT_CALL(operators, DeliverTick(kSecond, kTick));
  EXPECT_CALL(operators, DeliverTick(kSecond, later));
  EXPECT_CALL(operators, DeliverTick(kSecond, kTick));
  EXPECT_CALL(operators, DeliverTick(kSecond, later));
  feed.OnRealtimeUpdate(full, false, operators);
  feed.OnRecordCheck(check);
  EXPECT_EQ(feed.record_mismatches(), 0);

  feed.OnRealtimeUpdate(sender.Encode(later), false, operators);  // Sends the new price step explicitly.
  feed.OnRealtimeUpdate(full, false, operators);
  feed.OnRealtimeUpdate(sender.Encode(kTick), false, operators);  // Codes it on the list that we lost.
  feed.OnRecordCheck(sender.Check());
  feed.OnRealtimeUpdate(sender.Encode(later), false, operators);
  EXPECT_EQ(feed.record_mismatches(), 1);
}

}  // namespace
}  // namespace velmora
