/*
 * Drives the snapshot operator from both ends: as a host that opens sets and reads fields, and as
 * the server that answers requests, sends ticks and drops the connection. A summary comes in four
 * chunks, asked for by a mask of the bits 1, 2, 4 and 8. Asked parses the requests sent and keeps
 * the last one in the fixture, and Answer, Tick and NoticeAChange take the operator's tag from it.
 * A test must therefore call Asked, directly or through OpenAndFill, before it uses them.
 */
#include "operators/data/snapshot/op_snapshot.h"

#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/routing/stream_damage.h"
#include "router/client_messages.h"
#include "router/snapshot_messages.h"
#include "support/eventually.h"
#include "support/operator_test.h"

namespace velmora {
namespace {

using namespace snapshot_field;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kServerId = 7;

class ListeningSink final : public ISSSetSink {
 public:
  // Ids are appended in the order of the calls, so tests can check the order of the fields too.
  void OnFieldsChanged(SnapshotSet* /*set*/, int32_t count, const uint8_t* ids) override {
    const std::lock_guard guard(mutex_);
    ids_.insert(ids_.end(), ids, ids + count);
  }
  void OnNotify(SnapshotSet* /*set*/, int32_t kind, int32_t a, int32_t b) override {
    const std::lock_guard guard(mutex_);
    // The kind is negated to tell a notice from field ids, which are bytes and cannot be negative.
    ids_.insert(ids_.end(), {-kind, a, b});
  }
  std::vector<int> Take() {
    const std::lock_guard guard(mutex_);
    // Taking empties the list, so a test sees just what came since its last look.
    return std::exchange(ids_, {});
  }

 private:
  // Notices may still be coming in while the test reads the list.
  std::mutex mutex_;
  std::vector<int> ids_;
};

class OpSnapshotTest : public ConnectedOperatorTest {
 protected:
  OpSnapshotTest() {
    listing.symbol = "ABC";
    listing.server_id = kServerId;
    listing.name = "ABC Inc.";
    listing.delay_minutes = 15;
  }

  void OpenSet(std::string_view text = "ABC") {
    set = manager().CreateSnapshotSet<SnapshotSet>(text);
    // The sink is set before Init so that it hears what the first request brings.
    set->SetSink(&sink);
    set->Init();
  }

  // Ends with the chunks 1, 2 and 8 held.
  void OpenAndFill() {
    // The first chunk has to arrive before 2 and 8 are asked for, in a request each. Chunk 4 stays
    // out until one of its fields is read, so what is held makes the mask 1 + 2 + 8 = 11.
    BecomeReady();
    LearnSymbol("ABC", listing);
    OpenSet();
    ASSERT_THAT(Asked(), ElementsAre(1));
    Answer(1);
    ASSERT_THAT(Asked(), ElementsAre(2, 8));
    Answer(2);
    Answer(8);
    sink.Take();
  }

  // The server says that the summary has changed, and the operator asks again for all that it holds. Only so may a
  // reply come that it has not asked for itself.
  void NoticeAChange() {
    manager().DeliverMessage(OpTag{request.tag}, MessageType::kSecondSubscriberRecord, {});
    PassTime(10'000);
    ASSERT_THAT(Asked(), ElementsAre(11));
  }

  // The chunk masks of the requests since the last call.
  std::vector<int> Asked() {
    std::vector<int> masks;
    for (const auto& message : Sent(MessageType::kSnapshot)) {
      // The last request stays here when nothing new was sent, so later answers still reach the
      // same operator.
      request = router::ParseSnapshotRequest(message).value();
      masks.push_back(request.chunks);
    }
    return masks;
  }

  void Answer(ChunkMask chunks) {
    // The rest of the stored request is reused, so a flag set on it, such as delayed, goes into
    // the reply.
    request.chunks = chunks;
    Receive(router::SnapshotAnswer(request, day));
  }

  void Tick(uint16_t flags, int32_t price, uint32_t size = 100) {
    // Ticks are stamped five minutes before the server's time, at second 7.
    const uint32_t minute = server_time.value() / ETime::kMinute - 5;
    manager().DeliverTick(OpTag{request.tag}, {minute, 7, 12, flags, 0, 'N', price, size});
  }

  size_t Subscribers() {
    EVector<OpTag> tags;
    client().subscriptions().CopySubscribers(kServerId, SubscriptionKind::kRealtime, tags);
    return tags.size();
  }

  std::string Text(int16_t field) {
    char text[40];
    return set->FillBuff(field, text, sizeof text) ? text : "none";
  }

  std::string Title() {
    char text[40];
    return set->GetTitle(text, sizeof text) ? text : "none";
  }

  router::Listing listing;
  router::SnapshotRequest request;
  router::DaySummary day{
      .day = 100,
      .slots = {{0, 1100}, {1, 1300}, {2, 1000}, {3, 1200}, {4, 1000}, {10, 5000}, {44, 12345}, {67, 2000}, {81, 105}}};
  ListeningSink sink;
  // Declared after the sink it points to, so that it is destroyed first.
  std::unique_ptr<SnapshotSet> set;
};

// Nothing can be asked for before the symbol is looked up. The second set has no chunk option, but
// it joins the same operator, so a single request with the first set's mask 5 goes out.
TEST_F(OpSnapshotTest, AsksOnceTheSymbolIsKnownAndSharesTheFirstRequestsChunks) {
  BecomeReady();
  listing.alternative_exchanges = {1, 1};
  OpenSet("ABC,D&Chunk=5");
  EXPECT_EQ(Title(), "ABC (Looking up..)");
  EXPECT_TRUE(set->IsRequestPending());
  AnswerLookup("ABC", listing);
  EXPECT_THAT(sink.Take(), ElementsAre(33, 32, 125));
  EXPECT_TRUE(manager().CreateSnapshotSet<SnapshotSet>("ABC")->Init());
  EXPECT_THAT(Asked(), ElementsAre(5));
  EXPECT_EQ(Title(), "ABC Inc.");
  EXPECT_EQ(UnderLock([&] { return Live<OpSnapshot>(OpType::kSnapshot).GetExchangeList(); })->text, "NYSE,NYSE,");
}

TEST_F(OpSnapshotTest, AReadAsksForItsChunkOnceEvenIfItComesEmpty) {
  OpenAndFill();
  EXPECT_FALSE(set->IsRequestPending());
  // Three reads from the same missing chunk must lead to one request.
  EXPECT_EQ(Text(kFloat) + Text(kIndustryCode) + Text(kReferencePrice1), "nonenonenone");
  EXPECT_THAT(Asked(), ElementsAre(4));
  Answer(4);
  EXPECT_EQ(sink.Take().size(), 40u);
  EXPECT_EQ(set->RetDouble(kFloat), 2.0);
  EXPECT_EQ(Text(kSectorName), "0105");

  uint32_t value = 9;
  // Field ids go up to 255; beyond that the call fails and clears the output.
  EXPECT_FALSE(set->GetDWord(256, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(set->GetPriceType(-1), 14);
}

// A server may answer a request for several chunks with a reply for each.
TEST_F(OpSnapshotTest, ARequestAnsweredChunkByChunkIsComplete) {
  BecomeReady();
  LearnSymbol("ABC", listing);
  OpenSet("ABC,D&Chunk=15");
  ASSERT_THAT(Asked(), ElementsAre(15));
  // The request is complete when its last chunk has come. If one reply closed it early, the other
  // chunks would be lost or asked for again.
  for (const router::Message& reply : router::SnapshotAnswerByChunk(request, day)) Receive(reply);
  EXPECT_FALSE(set->IsRequestPending());
  EXPECT_EQ(set->RetDWord(kTradedValue), 1234u);
  EXPECT_EQ(set->RetDWord(kIndustryCode), 105u);
  EXPECT_EQ(Subscribers(), 1u);
  EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(OpSnapshotTest, InitStillAsksForTheDayAfterAnotherChunkCameFirst) {
  BecomeReady();
  LearnSymbol("ABC", listing);
  set = manager().CreateSnapshotSet<SnapshotSet>("ABC");
  // A read before Init already creates a summary, so having one must not be taken as having chunk
  // 1.
  set->RetDWord(kFloat);
  ASSERT_THAT(Asked(), ElementsAre(4));
  Answer(4);
  set->Init();
  EXPECT_THAT(Asked(), ElementsAre(1));
}

TEST_F(OpSnapshotTest, TicksReportTheirFieldsAndTheDerivedOnes) {
  OpenAndFill();
  Tick(0x06, 1190, 500);
  EXPECT_THAT(sink.Take(), ElementsAre(6, 8, 61, 13, 15, 60, 18, 20));
  Tick(0x06, 1195, 500);
  // The sizes are the same as before, so they are not reported again. Field 116 is new: it is the
  // step from 1190 to 1195, shown as 0.05 below.
  EXPECT_THAT(sink.Take(), ElementsAre(6, 8, 61, 116));
  Tick(0x05, 1210, 1200);
  sink.Take();
  Tick(0x180, 1210);
  EXPECT_THAT(sink.Take(), ElementsAre(3, 10, 12, 17, 22, 26, 27, 49, 53, 157, 158, 54, 55, 27, 156, 44, 34, 37, 45, 48,
                                       51, 50, 127, 128, 35, 36, 119, 120, 124, 117));
  Tick(0x180, 1210);
  Tick(0x180, 1205);
  // The last price is 1205 after two trades at 1210, hence the signs +, = and -. The change is
  // 1205 - 1000, and the sizes 500 and 1200 are shown in hundreds. Each trade adds 12 to the
  // traded value, cut down, so 12345 grows to 12381 and reads 1,238k.
  const std::pair<int16_t, const char*> texts[] = {
      {34, "             +=-"}, {44, "-0.05"},     {35, "+2.05"},  {36, "20.50"},
      {60, "5 x 12"},           {116, "0.05"},     {17, "N"},      {27, "11:55:07"},
      {129, "2003.06.18"},      {156, "00:05:00"}, {49, "1,238k"}, {10, "5,300"}};
  for (const auto& [field, text] : texts) EXPECT_EQ(Text(field), text) << field;
}

// A made-up trade of 99.00 stays the last price until all that the operator holds comes again.
TEST_F(OpSnapshotTest, AsksAgainForAllItHoldsOnceASpoiledStreamIsSound) {
  OpenAndFill();
  const std::string last = Text(kLast);
  Tick(0x180, 9900);
  EXPECT_EQ(Text(kLast), "99.00");
  manager().BroadcastStreamRepaired();
  PassTime(0);
  ASSERT_THAT(Asked(), ElementsAre(11));
  Answer(11);
  EXPECT_EQ(Text(kLast), last);
}

// A forged end-of-day account that came before the server's own answer keeps the snapshot from streaming, until the
// stream has been sound for a while and the account is asked for again.
TEST_F(OpSnapshotTest, StreamsAgainOnceTheServersAccountReplacesAForgedOne) {
  const std::vector<uint32_t> servers = permissions;
  permissions[3] = 0xFFFFFFF3;  // No service level: end-of-day data.
  OpenAndFill();
  // A second answer does not displace the one already taken, so there is still no subscription.
  Receive(router::PermissionsAnswer(servers));
  EXPECT_EQ(Subscribers(), 0u);

  client().stream_damage().Note();
  PassTime(StreamDamage::kSoundFor);
  ASSERT_EQ(Sent(MessageType::kPermissions).size(), 1u);
  Receive(router::PermissionsAnswer(servers));
  ASSERT_THAT(Asked(), ElementsAre(11));
  Answer(11);
  EXPECT_EQ(Subscribers(), 1u);
}

TEST_F(OpSnapshotTest, ANewDayHasItsOwnGapAndAsksForWhatItLost) {
  OpenAndFill();
  EXPECT_EQ(Text(kGap), "+1.00");
  // The last price of day 100 becomes the previous close of day 101, so the gap is 1150 - 1200 =
  // -50. The change of day also drops what the other chunks held, hence the new request for 11.
  day = {.day = 101, .slots = {{0, 1150}}};
  NoticeAChange();
  Answer(1);
  EXPECT_EQ(Text(kGap), "-0.50");
  EXPECT_EQ(set->GetETime(), 101u * 43200);
  EXPECT_THAT(Asked(), ElementsAre(11));
}

TEST_F(OpSnapshotTest, AnotherPriceTypeReplacesTheSummaryButACutReplyDoesNot) {
  OpenAndFill();
  day.price_type = 13;
  NoticeAChange();
  router::Message cut = router::SnapshotAnswer(request, day);
  // One byte short of the 20 that come before the volume, so the reply cannot be read and the old
  // summary must stay.
  cut.resize(19);
  Receive(cut);
  EXPECT_EQ(Text(kLast), "12.00");

  NoticeAChange();
  // Prices of two types cannot be mixed, so one chunk of the new type throws out the whole old
  // summary. The next request covers the chunks held before and the new one: 11 + 4 = 15.
  Answer(4);
  EXPECT_EQ(Text(kLast), "none");
  ASSERT_THAT(Asked(), ElementsAre(15));
  Answer(15);
  EXPECT_EQ(Text(kLast), "1.200");
  EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(OpSnapshotTest, CutsFourDecimalPricesToTwoWhenTheMachineAsks) {
  client().options().price_conversion = 1;
  // 123456 with four decimals is 12.3456 and rounds to 12.35. The volume must not be scaled with
  // it.
  day.price_type = kPriceType4Decimals;
  day.slots = {{3, 123'456}, {10, 5000}};
  OpenAndFill();
  EXPECT_EQ(Text(kLast), "12.35");
  EXPECT_EQ(set->GetPriceType(kLast), kPriceType2Decimals);
  EXPECT_EQ(set->RetDWord(kVolume), 5000u);
}

// A notice from the host comes back as -1 and its two numbers.
TEST_F(OpSnapshotTest, TheHostCanCallItsOwnSink) {
  OpenAndFill();
  const uint8_t ids[] = {kLast, kVolume};
  EXPECT_FALSE(set->NotifyFields(-1, ids));
  EXPECT_FALSE(set->NotifyFields(1, nullptr));
  EXPECT_TRUE(set->NotifyFields(2, ids));
  EXPECT_TRUE(set->NotifyKind(5, 6));
  std::vector<int> heard;
  // The calls return before the sink has heard them, so the test polls and gathers the pieces.
  EXPECT_TRUE(Eventually([&] {
    for (const int id : sink.Take()) heard.push_back(id);
    return heard.size() >= 5;
  }));
  EXPECT_THAT(heard, ElementsAre(kLast, kVolume, -1, 5, 6));

  set->SetSink(nullptr);
  EXPECT_FALSE(set->NotifyKind(5, 6));
}

TEST_F(OpSnapshotTest, AnUnexpectedDelayEndsTheSubscriptionAndAsksAgain) {
  OpenAndFill();
  EXPECT_EQ(Subscribers(), 1u);
  NoticeAChange();
  // The stored request was for live data. A delayed answer to it means that ticks would not fit
  // the summary, so the subscription goes.
  request.delayed = true;
  Answer(1);
  EXPECT_EQ(Subscribers(), 0u);
  PassTime(1000);
  EXPECT_THAT(Asked(), ElementsAre(11));
  EXPECT_EQ(Title(), "ABC Inc. {D15}");
  EXPECT_EQ(set->RetDWord(kMinutesDelayed), 15u);
}

TEST_F(OpSnapshotTest, AfterALogonItAsksForHeldAndLostChunks) {
  OpenAndFill();
  set->RetDWord(kFloat);
  ASSERT_THAT(Asked(), ElementsAre(4));
  // Chunk 4 was asked for but its answer is lost with the connection. It must be asked for again
  // with the held ones, 11 + 4 = 15.
  DropConnection();
  BecomeReady();
  PassTime(1000);
  EXPECT_THAT(Asked(), ElementsAre(15));
}

TEST_F(OpSnapshotTest, AChangeNoticeMakesItAskAgainForWhatItHolds) {
  OpenAndFill();
  manager().DeliverMessage(OpTag{request.tag}, MessageType::kSecondSubscriberRecord, {});
  PassTime(10'000);
  EXPECT_THAT(Asked(), ElementsAre(11));
}

TEST_F(OpSnapshotTest, ASetOpenedWhileLoggedOffIsServedAfterTheLogon) {
  ASSERT_TRUE(client().Start());
  OpenSet();
  BecomeReady();
  PassTime(1000);
  AnswerLookup("ABC", listing);
  EXPECT_THAT(Asked(), ElementsAre(1));
}

TEST_F(OpSnapshotTest, LingersForThirtySecondsThenUnsubscribes) {
  OpenAndFill();
  set.reset();
  // Opening again within the thirty seconds finds the old summary without an answer from the
  // server. The wait then starts afresh at the second close.
  PassTime(29'000);
  OpenSet();
  EXPECT_EQ(Text(kLast), "12.00");
  set.reset();
  PassTime(30'000);
  EXPECT_EQ(Subscribers(), 0u);
}

}  // namespace
}  // namespace velmora
