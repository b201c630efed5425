/*
 * Feeds hand-built server messages to the array of daily blocks and checks which requests it
 * sends, what it stores and what its sets are told. A test usually states a wish with Want, takes
 * the resulting request, answers it with whole replies or single parts, and then reads the blocks
 * and the sink. Taking the requests or the sink's calls empties them, so each check covers only
 * what happened since the one before. Records are numbered backwards from an anchor, so older
 * blocks have negative indexes and newer ones can be positive.
 */
#include "operators/data/daily/op_es_array.h"

#include "client/routing/stream_damage.h"
#include "daily_test.h"
#include "router/history_messages.h"

namespace velmora {
namespace {

class OpESArrayTest : public DailyTest {
 protected:
  void SetUp() override {
    DailyTest::SetUp();
    const OpRequest request = manager().Parse("ABC,D", manager().EmptyRequest())->As(OpType::kESArray);
    blocks = manager().OpenTRecordSet(request, AutoUpdate::kSpan);
    blocks->SetSink(&sink);
    blocks->Init(0, 0);
  }

  // Goes to the live operator directly, under the lock, so that a test can choose any start
  // without opening another set. A wish that is already covered, or made while a request is open,
  // need not send anything at once.
  void Want(ETime from) {
    UnderLock([&] { Live<OpESArray>(OpType::kESArray).RequestUpdate(TimeSpan{from, June(18)}); });
  }

  // One block for each day.
  void Load(std::initializer_list<int> newest_first) {
    // The wish has to reach back to the oldest day of the list: {16, 9, 4} asks from June 4.
    Want(June(std::min(newest_first)));
    std::vector<Days> reply;
    for (const int day : newest_first) reply.push_back(JuneDays({day}));
    Reply(OnlyRequest(), reply);
    // Discards the calls that loading caused, so that a test sees only those of its own steps.
    sink.Take();
  }

  // The day of June on which each block begins, oldest first.
  std::vector<int> Starts() const {
    // The range is fetched first because the blocks do not start at record 0: the days 4, 9 and 16
    // are records -2 to 0.
    RecordRange range;
    blocks->GetRecRange(&range.first, &range.last);
    std::vector<int> days;
    for (const auto time : Column(*blocks, "TimeA", range)) days.push_back(ETime(time.value()).GetDate().day);
    return days;
  }

  std::unique_ptr<TRecordSet> blocks;
};

TEST_F(OpESArrayTest, ReadsAHandMadeHeaderAndAsksOnlyForOlderDays) {
  Want(ETime(0x1FFFFF00));
  const router::DailyRequest request = OnlyRequest();
  EXPECT_EQ(std::pair(request.from, request.to), std::pair(ETime(0x1FFFFF00), ETime()));
  EXPECT_TRUE(blocks->IsRequestPending());

  router::Message part = router::DailyPart(request, 0, JuneDays({16}));
  // Three little-endian numbers laid over the part from byte 16: a start of 0x20000000, an end of
  // 0x20000100 and an update number of 9. The 9 is read back below as index 8 with type 255.
  const router::Message times_and_update = {0, 0, 0, 0x20, 0, 1, 0, 0x20, 9, 0, 0, 0};
  std::ranges::copy(times_and_update, part.begin() + 16);
  Receive(part);
  Receive(router::DailyEnd(request));
  EXPECT_EQ(sink.Take(), (SinkCalls{SinkCall::Changed(0, 0), SinkCall::Complete()}));
  EXPECT_EQ(Row(*blocks, 0, {"TimeA", "TimeZ", "UpdateIndex", "UpdateType"}), (Values{0x20000000, 0x20000100, 8, 255}));
  EXPECT_FALSE(blocks->IsRequestPending());

  // The first request already reached back to 0x1FFFFF00, so this start is covered. The next one
  // is not, and its request ends one unit before the stored block, at 0x20000000 - 1, so that the
  // block is not fetched twice.
  Want(ETime(0x20000000));
  EXPECT_TRUE(Requests().empty());
  Want(ETime(0x10000000));
  EXPECT_EQ(OnlyRequest().to, ETime(0x1FFFFFFF));
}

// An array that holds nothing asks again for what its sets want once the stream is sound again, but not once its
// sets have left it.
TEST_F(OpESArrayTest, ALingeringArrayThatGotNothingAsksNothingOnceTheStreamIsSound) {
  Want(June(16));
  // An end without any part: the request is answered, but the array still holds nothing.
  Receive(router::DailyEnd(OnlyRequest()));
  blocks.reset();
  client().stream_damage().Note();
  PassTime(StreamDamage::kSoundFor);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(OpESArrayTest, CompletesOnlyWhenWhatWasWantedMeanwhileHasCome) {
  Want(June(16));
  // The request for the 16th is still open, so these two wishes wait and are merged. The later one
  // for the 9th does not narrow the one for the 4th, and a single request from June 4 serves both.
  Want(June(4));
  Want(June(9));
  Reply(OnlyRequest(), {JuneDays({16})});
  EXPECT_EQ(sink.Take(), SinkCalls{SinkCall::Changed(0, 0)});

  const router::DailyRequest second = OnlyRequest();
  EXPECT_EQ(second.from, June(4));
  Reply(second, {JuneDays({9}), JuneDays({4})});
  EXPECT_EQ(sink.Take(), (SinkCalls{SinkCall::Changed(-2, -1), SinkCall::Complete()}));
  EXPECT_EQ(Starts(), (std::vector{4, 9, 16}));

  bool inexact = false;
  // Noon on the 9th lies inside block -1, so the match is exact. The 6th falls in the gap between
  // the 4th and the 9th; the older block, -2, is given and marked inexact.
  EXPECT_EQ(blocks->GetIndex(June(9, 12).value(), &inexact), -1);
  EXPECT_FALSE(inexact);
  EXPECT_EQ(blocks->GetIndex(June(6).value(), &inexact), -2);
  EXPECT_TRUE(inexact);
}

// Record 0 also stands for the anchor time.
TEST_F(OpESArrayTest, TimesBeyondTheBlocksAreThoseOfTheOuterBlocks) {
  Load({16, 9, 4});
  // Field 0 is the end of a block and field 1 its start; the pair puts the start first.
  const auto times = [&](int32_t index) {
    uint32_t close = 0, open = 0;
    EXPECT_TRUE(blocks->GetETime(index, 0, &close) && blocks->GetETime(index, 1, &open)) << index;
    return std::pair(ETime(open), ETime(close));
  };
  EXPECT_EQ(times(-1), std::pair(June(9), June(10)));
  // Before the oldest block both times are its start. After the newest both are its end, which is
  // June 17 for the block of the 16th.
  EXPECT_EQ(times(-5), std::pair(June(4), June(4)));
  EXPECT_EQ(times(0), std::pair(ETime(blocks->GetETime0()), ETime(blocks->GetETime0())));
  EXPECT_EQ(times(4), std::pair(June(17), June(17)));
}

TEST_F(OpESArrayTest, ARefreshInTwoBatchesKeepsWhatItsFirstBatchStored) {
  Load({12, 11, 10, 9});
  Receive(router::DailyChangeNotice(kServerId, June(10, 12)));
  // The 10th and the 12th have both changed by now; one request covers them, from the start of the
  // earlier day.
  const router::DailyRequest request = ChangeFrom(June(12, 12));
  EXPECT_EQ(request.from, June(10));

  Receive(router::DailyPart(request, 0, JuneDays({13})));
  // Parts are gathered until one arrives 3000 ms after the first. At 2999 ms nothing is stored
  // yet; the part at 3000 ms is stored together with the two before it.
  PassTime(2999);
  Receive(router::DailyPart(request, 1, JuneDays({12})));
  EXPECT_EQ(sink.Take(), SinkCalls{});
  PassTime(1);
  Receive(router::DailyPart(request, 2, JuneDays({11})));
  // The 12th keeps record 0, so the new 13th becomes record 1 and the 11th is -1. The 10th follows
  // in the second batch as -2, and no call reports completion.
  EXPECT_EQ(sink.Take(), SinkCalls{SinkCall::Changed(-1, 1)});
  Receive(router::DailyPart(request, 3, JuneDays({10})));
  Receive(router::DailyEnd(request));
  EXPECT_EQ(sink.Take(), SinkCalls{SinkCall::Changed(-2, -2)});
  EXPECT_EQ(Starts(), (std::vector{9, 10, 11, 12, 13}));
  EXPECT_EQ(Column(*blocks, "UpdateType", {-3, -2}), (Values{255, 0}));
}

// The server has withdrawn a day; nothing more is asked for.
TEST_F(OpESArrayTest, ARefreshThatEndsEarlierDropsTheNewerBlocks) {
  Load({12, 11, 10});
  const router::DailyRequest refresh = ChangeFrom(June(11, 12));
  Reply(refresh, {JuneDays({11})});
  EXPECT_EQ(Starts(), (std::vector{10, 11}));
  PassTime(StreamDamage::kSoundFor);
  EXPECT_TRUE(Requests().empty());
}

// Days asked for twice would come back as a refresh that ends early.
TEST_F(OpESArrayTest, TheEndOfARefreshDoesNotAnswerALaterRequest) {
  Load({12});
  const router::DailyRequest refresh = ChangeFrom(June(12, 12));
  Want(June(9));
  const router::DailyRequest older = OnlyRequest();
  Want(June(10));
  // Only the refresh has ended here. The request for older days is still open and reaches back to
  // the 9th, which covers the wish for the 10th too.
  Reply(refresh, {JuneDays({12})});
  EXPECT_TRUE(Requests().empty());
  Reply(older, {JuneDays({9})});
  EXPECT_EQ(Starts(), (std::vector{9, 12}));
  EXPECT_FALSE(blocks->IsRequestPending());
}

// Each a reply that a sound server may send for older days: all are placed, and nothing more is asked for.
TEST_F(OpESArrayTest, TakesEveryReplyThatASoundServerMaySend) {
  Load({17});
  std::vector<int> starts = {17};
  for (const router::ReplyShape& test : router::kOtherReplyShapes) {
    // Each pass goes three days further back and leaves one day out: after 17 come 15 and 14, then
    // 12 and 11.
    const int newer = starts.front() - 2, oldest = newer - 1;
    Want(June(oldest));
    const router::DailyRequest older = OnlyRequest();
    std::vector<router::Message> reply = {router::DailyPart(older, 0, JuneDays({newer})),
                                          router::DailyPart(older, 1, JuneDays({oldest})), router::DailyEnd(older)};
    if (test.empty_at)
      reply.insert(reply.begin() + static_cast<ptrdiff_t>(*test.empty_at), router::DailyPart(older, 0, {}));
    router::Renumber(reply, test.numbering);
    for (const router::Message& part : reply) Receive(part);
    starts.insert(starts.begin(), {oldest, newer});
    EXPECT_EQ(Starts(), starts) << test.what;
    PassTime(StreamDamage::kSoundFor);
    EXPECT_TRUE(Requests().empty()) << test.what;
  }
}

TEST_F(OpESArrayTest, DropsBlocksThatDoNotRead) {
  Want(June(9));
  const router::DailyRequest request = OnlyRequest();
  Receive(router::DailyPart(request, 0, JuneDays({12})));
  router::Message cut = router::DailyPart(request, 1, JuneDays({11}));
  cut.pop_back();
  Receive(cut);  // Its length passes the end of the message.
  // Lowers the stated length by the one byte that was removed, so the block fits the message again
  // and the fault shows only in its columns.
  --cut[28];
  Receive(cut);  // Its last column is cut.
  Receive(router::DailyEnd(request));
  EXPECT_EQ(Starts(), std::vector{12});
}

TEST_F(OpESArrayTest, ALostReplyIsForgottenAndAskedForAgain) {
  Want(June(9));
  // No end follows, so the request is unfinished when the connection drops, and the whole span
  // from the 9th is asked for again.
  Receive(router::DailyPart(OnlyRequest(), 0, JuneDays({12})));
  DropConnection();
  LogOn();
  Settle();
  const router::DailyRequest again = OnlyRequest();
  EXPECT_EQ(again.from, June(9));
  Reply(again, {JuneDays({12}), JuneDays({9})});
  EXPECT_EQ(Starts(), (std::vector{9, 12}));
  EXPECT_FALSE(blocks->IsRequestPending());

  DropConnection();
  LogOn();
  Settle();
  const router::DailyRequest refresh = OnlyRequest();
  // With every wish answered, a new logon refreshes all that is held: from the oldest block, with
  // the end left open.
  EXPECT_EQ(std::pair(refresh.from, refresh.to), std::pair(June(9), ETime()));
}

TEST_F(OpESArrayTest, UnsubscribesFiveMinutesAfterItsLastSet) {
  Load({12});
  blocks.reset();
  PassTime(299'000);
  EXPECT_TRUE(Sent(MessageType::kUnsubscribe).empty());
  PassTime(1001);
  EXPECT_FALSE(Sent(MessageType::kUnsubscribe).empty());
}

}  // namespace
}  // namespace velmora
