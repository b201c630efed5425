#include <gmock/gmock.h>

#include "client/routing/stream_damage.h"
#include "operators/data/traces/op_intraday.h"
#include "operators/data/traces/op_traces.h"
#include "router/history_messages.h"
#include "router/tick_sender.h"
#include "support/operator_test.h"
#include "support/recording_sink.h"

namespace velmora {
namespace {

using testing::ElementsAre;
using Ticks = std::vector<TickEntry>;
using Values = std::vector<std::optional<int32_t>>;
constexpr std::nullopt_t kNone = std::nullopt;
constexpr uint32_t kServerId = 77;

ETime At(int hour, int minute, int day = 18) { return ETime::FromCalendar(2003, 6, day, hour, minute); }

TickEntry Trade(ETime time, int32_t price, uint32_t size = 100, uint16_t flags = 0) {
  return {.Time = time.value() / ETime::kMinute,
          .PriceType = kPriceType2Decimals,
          .Flags = static_cast<uint16_t>(tick_flags::kSale | flags),
          .Price = price,
          .Size = size};
}

// A ready client that knows "ABC". It is noon, so bar 0 opens at 12:00.
class TracesTest : public ConnectedOperatorTest {
 protected:
  void SetUp() override {
    BecomeReady();
    LearnSymbol("ABC", {.symbol = "ABC", .server_id = kServerId, .name = "Abc Inc."});
  }

  std::unique_ptr<TRecordSet> OpenBars(std::string_view request, int count) {
    auto set = Open(request, AutoUpdate::kFixed);
    set->SetSink(&sink);
    set->Init(count, 0);
    return set;
  }

  router::TraceRequest OnlyRequest() {
    const auto requests = Sent(MessageType::kHistory);
    if (requests.size() != 1) throw std::runtime_error(std::to_string(requests.size()) + " history requests");
    return router::ParseTraceRequest(requests.front()).value();
  }

  void SendChunk(const router::TraceRequest& request, uint16_t number, const Ticks& ticks) {
    Receive(router::TracePart(request, number, ticks.front().GetETime(), ticks.back().GetETime(), ticks));
  }

  // The chunks come newest first.
  void Reply(const router::TraceRequest& request, const std::vector<Ticks>& chunks) {
    for (uint16_t number = 0; number < chunks.size(); ++number) SendChunk(request, number, chunks[number]);
    Receive(router::HistoryEnd(request));
  }

  // The times of the history requests sent since the last call.
  std::vector<std::pair<ETime, ETime>> AskedSpans() {
    std::vector<std::pair<ETime, ETime>> spans;
    for (const auto& request : Sent(MessageType::kHistory)) {
      const router::TraceRequest asked = router::ParseTraceRequest(request).value();
      spans.emplace_back(asked.from, asked.to);
    }
    return spans;
  }

  void Tick(const TickEntry& tick) {
    UnderLock([&] { Live(OpType::kTraces).OnRealtimeTick(tick); });
  }

  static Values Read(const TRecordSet& set, int32_t bar,
                     std::vector<const char*> fields = {"Open", "High", "Low", "Close", "Volume"}) {
    Values values(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      if (uint32_t value; set.GetRecDWord(bar, set.GetFieldIx(fields[i]), &value)) values[i] = value;
    }
    return values;
  }

  RecordingSink sink;
};

TEST_F(TracesTest, BuildsBarsFromHistoryAndGoesOnLive) {
  const auto bars = OpenBars("ABC,5", 3);
  const auto request = OnlyRequest();
  EXPECT_EQ(request.from, At(11, 50));
  EXPECT_EQ(request.to, ETime());
  EXPECT_TRUE(bars->IsRequestPending());

  Reply(request,
        {{Trade(At(11, 57), 1025), Trade(At(12, 0), 1030)}, {Trade(At(11, 55), 1010), Trade(At(11, 56), 1000)}});
  EXPECT_EQ(Read(*bars, -1), (Values{1010, 1025, 1000, 1025, 300}));
  EXPECT_EQ(Read(*bars, -1, {"AvgHL", "AvgHLC", "AvgOHLC", "AvgOC"}), (Values{1012, 1016, 1015, 1017}));
  EXPECT_EQ(bars->GetPriceType(bars->GetFieldIx("AvgHL")), kPriceType2Decimals);
  EXPECT_EQ(sink.Take(), (SinkCalls{SinkCall::Changed(-1, 0), SinkCall::Complete()}));

  Tick(Trade(At(12, 4), 1020, 50));
  Tick(Trade(At(12, 4), 1020, 30, tick_flags::kNegativeSize));
  Tick(Trade(At(12, 4), 1, 999, tick_flags::kBid));
  Tick(Trade(At(12, 5), 2000, 7, tick_flags::kKeepIndividually));
  Tick(Trade(At(17, 0), 1));
  EXPECT_EQ(Read(*bars, 0), (Values{1030, 1030, 1020, 1020, 120}));
  EXPECT_EQ(Read(*bars, 1, {"Close", "FilterHigh", "Volume"}), (Values{kNone, 2000, 7}));
}

TEST_F(TracesTest, TicksThatOvertakeAReplyEnterTheirBarOnce) {
  const auto bars = OpenBars("ABC,5", 1);
  auto request = OnlyRequest();
  Ticks history{Trade(At(12, 0), 10), Trade(At(12, 1), 11)};
  for (const int32_t volume : {300, 400}) {
    SendChunk(request, 0, history);
    Tick(history.emplace_back(Trade(At(12, volume / 100), volume)));
    Receive(router::HistoryEnd(request));
    EXPECT_EQ(Read(*bars, 0), (Values{10, volume, 10, volume, volume}));

    Receive(router::TraceChangeNotice(kServerId, At(12, 1)));
    PassTime(0);
    request = OnlyRequest();
    EXPECT_EQ(request.from, At(12, 0));
  }
  Reply(request, {{Trade(At(12, 0), 10), Trade(At(12, 1), 12)}});
  EXPECT_EQ(Read(*bars, 0), (Values{10, 12, 10, 12, 200}));
}

TEST_F(TracesTest, ResumesBelowTheBuildFloorAndFetchesOlderHistory) {
  const auto bars = OpenBars("ABC,1", 1);
  // Two sessions of 390 bars lie between the 16th and the 18th at noon.
  Reply(OnlyRequest(),
        {{Trade(At(11, 59, 16), 4), Trade(At(12, 0, 16), 5), Trade(At(12, 0), 6)}, {Trade(At(11, 58, 16), 3)}});
  EXPECT_EQ(Read(*bars, -780, {"Volume"}), Values{kNone});

  bars->SetNRecs(800, true);
  const auto older = OnlyRequest();
  EXPECT_EQ(older.to.value(), At(11, 58, 16).value() - 1);
  Reply(older, {{Trade(At(11, 57, 16), 2)}});
  for (const int32_t price : {2, 3, 4, 5})
    EXPECT_EQ(Read(*bars, price - 785, {"Close", "Volume"}), (Values{price, 100}));
  EXPECT_EQ(Read(*bars, 0, {"Volume"}), Values{100});
}

TEST_F(TracesTest, AsksAgainForARequestLostWithTheConnection) {
  const auto bars = OpenBars("ABC,5", 2);
  OnlyRequest();
  DropConnection();
  LogOn();
  Reply(OnlyRequest(), {{Trade(At(12, 0), 10)}});
  EXPECT_FALSE(bars->IsRequestPending());
  EXPECT_EQ(Read(*bars, 0, {"Close"}), Values{10});
}

TEST_F(TracesTest, DropsAChunkThatIsCutShort) {
  const auto bars = OpenBars("ABC,5", 2);
  const auto request = OnlyRequest();
  SendChunk(request, 0, {Trade(At(12, 0), 10)});
  auto cut = router::TracePart(request, 1, At(11, 55), At(11, 55), Ticks{Trade(At(11, 55), 9)});
  cut.pop_back();
  Receive(cut);
  Receive(router::HistoryEnd(request));
  EXPECT_EQ(Read(*bars, -1, {"Close"}), Values{kNone});
  EXPECT_EQ(Read(*bars, 0, {"Close"}), Values{10});
}

TEST_F(TracesTest, TicksThatFollowAnUnreadableReplyAreNotAddedToTheNext) {
  const auto bars = OpenBars("ABC,5", 1);
  const auto request = OnlyRequest();
  Receive(router::HistoryPartHeader(request, 0));
  Tick(Trade(At(12, 1), 11));
  Receive(router::HistoryEnd(request));
  Tick(Trade(At(12, 2), 12));

  bars->SetNRecs(3, true);
  Reply(OnlyRequest(), {{Trade(At(12, 0), 10), Trade(At(12, 1), 11), Trade(At(12, 2), 12)}});
  EXPECT_EQ(Read(*bars, 0), (Values{10, 12, 10, 12, 300}));
}

TEST_F(TracesTest, ALoneTradeThatComesAgainWithOlderOnesCountsOnce) {
  const auto bars = OpenBars("ABC,5", 1);
  Reply(OnlyRequest(), {{Trade(At(12, 0), 10)}});
  bars->SetNRecs(2, true);
  Reply(OnlyRequest(), {{Trade(At(11, 55), 9), Trade(At(12, 0), 10)}});
  EXPECT_EQ(Read(*bars, -1, {"Volume"}), Values{100});
  EXPECT_EQ(Read(*bars, 0, {"Volume"}), Values{100});
}

TEST_F(TracesTest, ASlowReplyShowsEveryThreeSecondsAndMaySplitAMinute) {
  const auto bars = OpenBars("ABC,5", 1);
  const auto request = OnlyRequest();
  SendChunk(request, 0, {Trade(At(12, 0), 11), Trade(At(12, 1), 12)});
  EXPECT_EQ(Read(*bars, 0, {"Volume"}), Values{kNone});
  PassTime(Millis(3000));
  EXPECT_EQ(Read(*bars, 0, {"Volume"}), Values{200});

  SendChunk(request, 1, {Trade(At(12, 0), 10)});
  Receive(router::HistoryEnd(request));
  EXPECT_EQ(Read(*bars, 0), (Values{10, 12, 10, 12, 300}));
}

TEST_F(TracesTest, HistoricBarsGrowForward) {
  const auto bars = OpenBars("ABC,5,&EndDate=06/17/2003&EndTime=15:00", 1);
  Reply(OnlyRequest(), {{Trade(At(15, 0, 17), 10)}});
  bars->Scroll(1, true);
  const auto later = OnlyRequest();
  EXPECT_EQ(later.from.value(), At(15, 0, 17).value() + 1);
  // The server sends whole blocks, so the first trade comes again.
  Reply(later, {{Trade(At(15, 0, 17), 10), Trade(At(15, 5, 17), 11)}});
  bars->Scroll(1, true);
  Reply(OnlyRequest(), {{Trade(At(15, 10, 17), 12)}});
  for (const int32_t bar : {0, 1, 2}) EXPECT_EQ(Read(*bars, bar, {"Close", "Volume"}), (Values{10 + bar, 100}));
}

TEST_F(TracesTest, FetchesWhatAReplyWithOtherBlocksLeftOut) {
  const auto bars = OpenBars("ABC,5", 3);
  Reply(OnlyRequest(), {{Trade(At(12, 0), 12)}, {Trade(At(11, 55), 11)}, {Trade(At(11, 50), 10)}});
  DropConnection();
  LogOn();
  Reply(OnlyRequest(), {{Trade(At(11, 56), 21), Trade(At(12, 0), 12)}});
  const auto gap = OnlyRequest();
  EXPECT_EQ(gap.from, At(11, 50));
  Reply(gap, {{Trade(At(11, 50), 10), Trade(At(11, 55), 11)}});
  EXPECT_EQ(Read(*bars, -2, {"Volume"}), Values{100});
  EXPECT_EQ(Read(*bars, -1), (Values{11, 21, 11, 21, 200}));
  EXPECT_EQ(Read(*bars, 0, {"Volume"}), Values{100});
}

// A search for any of these would stretch the axis over years.
TEST_F(TracesTest, StrayLiveTradesAreNotSearchedFor) {
  const auto bars = OpenBars("ABC,30", 1);
  Reply(OnlyRequest(), {{Trade(At(12, 0), 10)}});
  const ETime years_ahead = ETime::FromCalendar(2013, 6, 18, 12, 0);
  // Without a time, of a day that has not yet come, of long ago.
  for (const ETime stray : {ETime(), years_ahead, ETime::FromCalendar(1993, 6, 18, 12, 0)}) Tick(Trade(stray, 98));
  // Nor when the server's clock jumps years ahead of the last bar.
  Receive(router::ServerTimeAnswer(years_ahead));
  Tick(Trade(years_ahead, 97));
  Tick(Trade(At(12, 1), 11));
  EXPECT_EQ(Read(*bars, 0), (Values{10, 11, 10, 11, 200}));
  EXPECT_LT(UnderLock([&] { return Live<OpSeriesBase>(OpType::kSessionInfo).loaded().size(); }), 1000);
}

TEST_F(TracesTest, AnAncientTradeInHistoryIsNotSearchedForBelowTheBuildFloor) {
  const auto bars = OpenBars("ABC,1", 1);
  // The block says that it begins at 11:59, but its first trade is ten years older.
  const auto request = OnlyRequest();
  const Ticks ticks{Trade(ETime::FromCalendar(1993, 6, 18, 12, 0), 1), Trade(At(11, 59), 5), Trade(At(12, 0), 6)};
  Receive(router::TracePart(request, 0, At(11, 59), At(12, 0), ticks));
  Receive(router::HistoryEnd(request));
  EXPECT_EQ(Read(*bars, 0, {"Close", "Volume"}), (Values{6, 100}));
  EXPECT_LT(UnderLock([&] { return Live<OpSeriesBase>(OpType::kSessionInfo).loaded().size(); }), 1000);
}

TEST_F(TracesTest, MarksASplitWhoseDayBeginsAtTheEndOfOlderHistory) {
  client().corp_acts().AddAction("NYSE:ABC", {At(0, 0).value(), 2, 1});
  const auto bars = OpenBars("ABC,30", 1);
  Reply(OnlyRequest(), {{Trade(At(12, 0), 52)}, {Trade(At(10, 0), 51)}});
  bars->SetNRecs(8, true);
  Reply(OnlyRequest(), {{Trade(At(15, 45, 17), 100), Trade(At(9, 30), 50)}});
  EXPECT_EQ(Read(*bars, -5, {"CorpActs"}), Values{0x0201});
}

TEST_F(TracesTest, HistoricAndFilteredBarsAreNotSharedWithPlainOnes) {
  const auto historic = OpenBars("ABC,5,&EndDate=06/17/2003&EndTime=15:00", 1);
  EXPECT_EQ(OnlyRequest().to, At(15, 0, 17));
  EXPECT_THAT(UnderLock([&] { return Live(OpType::kTraces).GetTitle(); }),
              testing::Optional(testing::EndsWith(", Time/Sales {Historic}")));

  const auto large = OpenBars("ABC,5,&FilterVolume=100&FilterExg=N,Q,P", 1);
  const TraceFilter filter = OnlyRequest().filter;
  EXPECT_EQ(filter.exchange_count, 2);
  for (const uint32_t size : {99, 100}) {
    TickEntry trade = Trade(At(12, 0), 10, size);
    trade.Exchange = 'Q';
    Tick(trade);
  }
  EXPECT_EQ(Read(*large, 0, {"Volume"}), Values{100});

  const auto plain = OpenBars("ABC,5", 1);
  EXPECT_EQ(OnlyRequest().to, ETime());
  EXPECT_EQ(Read(*plain, 0, {"Volume"}), Values{kNone});
}

TEST_F(TracesTest, AdjustsForASplitAndMarksItsDay) {
  client().corp_acts().AddAction("NYSE:ABC", {At(0, 0).value(), 2.5, 1.25});
  const auto bars = OpenBars("ABC,30", 8);
  Reply(OnlyRequest(), {{Trade(At(15, 45, 17), 100, 300), Trade(At(12, 0), 51)}});
  EXPECT_EQ(Read(*bars, -6, {"Close", "Volume", "CorpActs"}), (Values{50, 600, kNone}));
  double term = 0;
  EXPECT_TRUE(bars->GetRecDouble(-5, bars->GetFieldIx("CorpActsN"), &term));
  EXPECT_EQ(term, 2.5);
  EXPECT_EQ(
      UnderLock([&] { return Live<OpIntraday>(OpType::kIntraday).GetCorpActText(-5, bars->GetFieldIx("CorpActs")); }),
      "2.5 for 1.25");
}

TEST_F(TracesTest, WholeNumberBarsTakeOnAFinerPriceTypeButNeverNone) {
  const auto bars = OpenBars("ABC,5", 1);
  for (const PriceType type : {kPriceTypeNone, kPriceTypeInteger, kPriceType2Decimals}) {
    TickEntry trade = Trade(At(12, 0), 7);
    trade.PriceType = type;
    Tick(trade);
  }
  EXPECT_EQ(Read(*bars, 0), (Values{700, 700, 7, 7, 200}));
}

TEST_F(TracesTest, HistoryCutsFourDecimalPricesToTwoWhenTheMachineAsks) {
  client().options().price_conversion = 1;
  const auto bars = OpenBars("ABC,5", 1);
  TickEntry trade = Trade(At(12, 1), 123'456);
  trade.PriceType = kPriceType4Decimals;
  Reply(OnlyRequest(), {{trade}});
  EXPECT_EQ(Read(*bars, 0), (Values{1235, 1235, 1235, 1235, 100}));
  EXPECT_EQ(bars->GetPriceType(bars->GetFieldIx("Close")), kPriceType2Decimals);
}

// A live series of one-minute bars from 11:50 to 12:07, with one trade a minute: a first reply of two blocks, live
// trades, a second reply after a change notice that split off the block of 12:00, and more live trades. The trade of
// bar n, n minutes after noon, costs 12.00 and n cents.
class ForgedHistoryTest : public TracesTest {
 protected:
  static constexpr int32_t kFirstBar = -10;  // 11:50

  void SetUp() override {
    TracesTest::SetUp();
    average = Open("MA(ABC,Close,3),1", AutoUpdate::kFixed);
    average->Init(20, 0);
    bars = OpenBars("ABC,1", 20);
    Reply(OnlyRequest(), {Minutes(11, 55, 5), Minutes(11, 50, 5)});
    Reply(OnlyRequest(), {});  // Nothing older.
    for (const TickEntry& trade : Minutes(12, 0, 5)) Tick(trade);
    last_request = AskAgain();
    Reply(last_request, {Minutes(12, 0, 5), Minutes(11, 55, 5)});
    for (const TickEntry& trade : Minutes(12, 5, 3)) Tick(trade);
    ExpectBarsUpTo(7);
  }

  // Live trades come from the router too.
  void Tick(const TickEntry& trade) { Receive(live.Encode(trade)); }

  static TickEntry TradeAt(int bar) {
    return Trade(ETime(static_cast<uint32_t>(At(12, 0).value() + bar * int64_t{ETime::kMinute})), 1200 + bar);
  }
  static Ticks Minutes(int hour, int minute, int count) {
    Ticks trades;
    for (int bar = (hour - 12) * 60 + minute; count-- > 0; ++bar) trades.push_back(TradeAt(bar));
    return trades;
  }

  // A change notice, and the request that follows it.
  router::TraceRequest AskAgain() {
    Receive(router::TraceChangeNotice(kServerId, At(11, 56)));
    PassTime(0);
    return OnlyRequest();
  }

  // Every bar up to `last` has its one trade, except those in `skipped`.
  void ExpectBarsUpTo(int last, std::initializer_list<int> skipped = {}) {
    for (int bar = kFirstBar; bar <= last; ++bar) {
      if (std::ranges::find(skipped, bar) != skipped.end()) continue;
      EXPECT_EQ(Read(*bars, bar, {"Close", "Volume"}), (Values{TradeAt(bar).Price, 100})) << "bar " << bar;
    }
  }

  // The first reply's newest block as a router that has lost its place sends it again, later than it was sent:
  // it reaches into the block that now follows it.
  static router::Message StaleBlock(const router::TraceRequest& request, uint16_t number) {
    return router::TracePart(request, number, At(11, 55), At(12, 1), Minutes(11, 55, 6));
  }

  std::unique_ptr<TRecordSet> bars;
  std::unique_ptr<TRecordSet> average;
  router::TraceRequest last_request;
  router::TickSender live{SubscriptionKind::kRealtime, kServerId};
};

// A server may send history that no request awaits: it is placed like any other, and is no sign of a spoiled stream.
TEST_F(ForgedHistoryTest, AReplyThatNoRequestAwaitsIsTaken) {
  Receive(router::TracePart(last_request, 0, At(12, 0), At(12, 8), Minutes(12, 0, 9)));
  Receive(router::HistoryEnd(last_request));
  ExpectBarsUpTo(8);
  PassTime(StreamDamage::kSoundFor);
  EXPECT_TRUE(Sent(MessageType::kHistory).empty());
}

// It reaches the live block by its times, and so takes its place, as a refresh that ends earlier would. The bars end
// with it until the next refresh, and nothing more is asked for meanwhile.
TEST_F(ForgedHistoryTest, AStaleBlockThatDropsTheLiveOneStandsUntilTheNextRefresh) {
  const router::TraceRequest refresh = AskAgain();
  Receive(StaleBlock(refresh, 0));
  Receive(router::HistoryEnd(refresh));
  ExpectBarsUpTo(0);
  PassTime(StreamDamage::kSoundFor);
  EXPECT_TRUE(Sent(MessageType::kHistory).empty());

  Reply(AskAgain(), {Minutes(12, 0, 8), Minutes(11, 55, 5)});
  Tick(TradeAt(8));
  ExpectBarsUpTo(8);
}

// The live record is replaced only by the newest block of a reply. An older part that reaches into it, here one that a
// router that has lost its place sends again in a later batch, leaves it and the trades of its bars.
TEST_F(ForgedHistoryTest, AnOlderPartOfAReplyNeverRemovesTheLiveRecord) {
  const router::TraceRequest refresh = AskAgain();
  Receive(router::TracePart(refresh, 0, At(12, 0), At(12, 7), Minutes(12, 0, 8)));
  PassTime(3000);  // The first batch is placed.
  Receive(StaleBlock(refresh, 1));
  Receive(router::HistoryEnd(refresh));
  Tick(TradeAt(8));
  for (int bar = 2; bar <= 8; ++bar) {
    EXPECT_EQ(Read(*bars, bar, {"Close", "Volume"}), (Values{TradeAt(bar).Price, 100})) << "bar " << bar;
  }
}

// Each a reply that a sound server may send to the refresh: the bars are those of the server, and nothing more is asked
// for, not even once the stream has been sound for a while.
TEST_F(ForgedHistoryTest, TakesEveryReplyThatASoundServerMaySend) {
  const auto empty = [](const router::TraceRequest& request) {
    return router::TracePart(request, 0, ETime(), ETime(), {});
  };
  for (const router::ReplyShape& test : router::kOtherReplyShapes) {
    const router::TraceRequest refresh = AskAgain();
    std::vector<router::Message> reply = {router::TracePart(refresh, 0, At(12, 0), At(12, 7), Minutes(12, 0, 8)),
                                          router::TracePart(refresh, 1, At(11, 55), At(11, 59), Minutes(11, 55, 5)),
                                          router::HistoryEnd(refresh)};
    if (test.empty_at) reply.insert(reply.begin() + static_cast<ptrdiff_t>(*test.empty_at), empty(refresh));
    router::Renumber(reply, test.numbering);
    for (const router::Message& part : reply) Receive(part);
    ExpectBarsUpTo(7);
    PassTime(StreamDamage::kSoundFor);
    EXPECT_TRUE(Sent(MessageType::kHistory).empty()) << test.what;
  }
}

// A symbol that has not traded since the time asked from: the newest block that it has ends before it.
TEST_F(TracesTest, TakesTheTradesOfAQuietSymbol) {
  const auto bars = OpenBars("ABC,1", 5);
  const router::TraceRequest first = OnlyRequest();
  const TickEntry last_trade = Trade(ETime(first.from.value() - ETime::kDay), 1010);
  Reply(first, {{last_trade}});
  PassTime(StreamDamage::kSoundFor);
  EXPECT_TRUE(Sent(MessageType::kHistory).size() <= 1);  // At most the older history that the window wants.
  const auto ticks = UnderLock([&] { return Live<OpTraces>(OpType::kTraces).loaded().size(); });
  EXPECT_EQ(ticks, 1);
}

// A reply placed in two batches, its parts all numbered 0, two trades of one moment in two blocks: the older block goes
// before the newest, whatever its number.
TEST_F(TracesTest, AReplyInTwoBatchesOpensWithItsFirstPartWhateverTheNumbers) {
  const auto bars = OpenBars("ABC,1", 5);
  const router::TraceRequest first = OnlyRequest();
  SendChunk(first, 0, {Trade(At(12, 0), 1000), Trade(At(12, 1), 1010), Trade(At(12, 2), 1020)});
  PassTime(3000);
  SendChunk(first, 0, {Trade(At(11, 58), 980), Trade(At(12, 0), 990)});
  Receive(router::HistoryEnd(first));
  EXPECT_EQ(Read(*bars, -2), (Values{980, 980, 980, 980, 100}));
  EXPECT_EQ(Read(*bars, 0), (Values{990, 1000, 990, 1000, 200}));
  EXPECT_EQ(Read(*bars, 2), (Values{1020, 1020, 1020, 1020, 100}));
}

// The second reply of one operator may come first.
TEST_F(ForgedHistoryTest, TwoRepliesMayComeInEitherOrder) {
  const router::TraceRequest refresh = AskAgain();
  const router::TraceRequest second = AskAgain();
  Reply(second, {Minutes(12, 0, 8), Minutes(11, 55, 5)});
  Reply(refresh, {Minutes(12, 0, 8), Minutes(11, 55, 5)});
  ExpectBarsUpTo(7);
  PassTime(StreamDamage::kSoundFor);
  EXPECT_TRUE(Sent(MessageType::kHistory).empty());
}

// A first reply that a forged end cut short leaves nothing: once the stream is sound, all that the set wants is asked
// for.
TEST_F(TracesTest, ALiveSeriesThatGotNothingAsksAgainOnceTheStreamIsSound) {
  const auto bars = OpenBars("ABC,1", 5);
  const router::TraceRequest first = OnlyRequest();
  Receive(router::HistoryEnd(first));
  client().stream_damage().Note();
  EXPECT_TRUE(Sent(MessageType::kHistory).empty());
  PassTime(StreamDamage::kSoundFor);
  const router::TraceRequest again = OnlyRequest();
  EXPECT_EQ(std::pair(again.from, again.to), std::pair(first.from, first.to));
  Reply(again, {{Trade(At(11, 58), 1000), Trade(At(12, 0), 1010)}});
  EXPECT_EQ(Read(*bars, 0, {"Close"}), Values{1010});
}

// A forged block says that it begins at 13:00, and holds a trade of ten years ago. It drops the blocks that it claims
// to follow, and the reply to the request that follows is placed before it. The bars are built anew from all that the
// series holds, but for the minute of the forged block's other trade.
TEST_F(ForgedHistoryTest, BarsAndTheirAverageComeBackAfterAForgedBlock) {
  const router::TraceRequest refresh = AskAgain();
  const Ticks forged{Trade(ETime::FromCalendar(1993, 6, 18, 12, 0), 1), Trade(At(12, 1), 1)};
  Receive(router::TracePart(refresh, 0, At(13, 0), At(13, 5), forged));
  Receive(router::HistoryEnd(refresh));

  Reply(OnlyRequest(), {Minutes(12, 0, 8), Minutes(11, 55, 5), Minutes(11, 50, 5)});
  Tick(TradeAt(8));
  ExpectBarsUpTo(8, {1});
  for (const int bar : {0, 5, 8}) {
    double value = 0;
    EXPECT_TRUE(average->GetRecDouble(bar, 0, &value)) << "bar " << bar;
    EXPECT_DOUBLE_EQ(value, (TradeAt(bar - 2).Price + TradeAt(bar - 1).Price + TradeAt(bar).Price) / 300.0);
  }
}

// A live trade that the server never had leaves no empty bar behind when the bars are built anew from its history.
TEST_F(ForgedHistoryTest, BarsBuiltAnewEndWithTheirLastTrade) {
  Tick(TradeAt(30));
  const auto newest_bar = [&] { return UnderLock([&] { return Live<OpIntraday>(OpType::kIntraday).loaded().last; }); };
  EXPECT_EQ(newest_bar(), 30);
  Reply(AskAgain(), {Minutes(12, 0, 8), Minutes(11, 55, 5)});
  EXPECT_EQ(newest_bar(), 7);
  ExpectBarsUpTo(7);
}

// Nor does it take with it a later trade that the server has, though the minutes between have none.
TEST_F(ForgedHistoryTest, BarsBuiltAnewKeepALaterTradeBeyondTheEmptyOnes) {
  Tick(TradeAt(30));
  Ticks newest_block = Minutes(12, 0, 8);
  newest_block.push_back(TradeAt(31));
  Reply(AskAgain(), {newest_block, Minutes(11, 55, 5)});
  EXPECT_EQ(UnderLock([&] { return Live<OpIntraday>(OpType::kIntraday).loaded().last; }), 31);
  ExpectBarsUpTo(7);
  EXPECT_EQ(Read(*bars, 30, {"Close"}), Values{std::nullopt});
  EXPECT_EQ(Read(*bars, 31, {"Close", "Volume"}), (Values{TradeAt(31).Price, 100}));
}

// A forged live trade of half an hour ahead, then a sign that the stream is spoiled.
// Once the stream has been sound for a while, all that the series holds is asked for again, and the bars end with the
// server's last trade, as do the average, the sum and the product over them.
TEST_F(ForgedHistoryTest, LiveTicksAreAskedForAgainOnceASpoiledStreamHasBeenSoundForAWhile) {
  const auto sum = Open("ABC + ABC,1", AutoUpdate::kFixed);
  sum->Init(20, 0);
  Reply(OnlyRequest(), {});  // Nothing older.
  const auto product = Open("ABC * 2,1", AutoUpdate::kFixed);
  product->Init(20, 0);
  Tick(TradeAt(30));
  const auto newest = [&] {
    return UnderLock([&] {
      const auto last = [&](OpType type) { return Live<OpSeriesBase>(type).loaded().last; };
      return std::tuple(last(OpType::kIntraday), last(OpType::kMA), last(OpType::kAdd), last(OpType::kMultiply));
    });
  };
  EXPECT_EQ(newest(), std::tuple(30, 30, 30, 30));

  client().stream_damage().Note();
  PassTime(StreamDamage::kSoundFor - 1);
  EXPECT_TRUE(Sent(MessageType::kHistory).empty());
  PassTime(1);
  EXPECT_THAT(Sent(MessageType::kServerTime), testing::SizeIs(1));  // The clock may have been told wrong.
  const router::TraceRequest again = OnlyRequest();
  EXPECT_EQ(std::pair(again.from, again.to), std::pair(At(11, 50), ETime()));  // All that it holds.
  Reply(again, {Minutes(12, 0, 8), Minutes(11, 55, 5), Minutes(11, 50, 5)});
  EXPECT_EQ(newest(), std::tuple(7, 7, 7, 7));
  ExpectBarsUpTo(7);
  for (const auto* set : {sum.get(), product.get()}) {
    double twice = 0;
    EXPECT_TRUE(set->GetRecDouble(7, set->GetFieldIx("Close"), &twice));
    EXPECT_DOUBLE_EQ(twice, 24.14);
  }
}

class SlowTracesTest : public TracesTest {
 protected:
  SlowTracesTest() { folder.Write("VelmoraClient.ini", "Network=slow\n" + folder.ReadText("VelmoraClient.ini")); }
};

// The default session lasts six and a half hours.
TEST_F(SlowTracesTest, TradesAreThinnedOutAsFarAsTheBarsAllow) {
  const std::pair<const char*, int> cases[] = {
      {"ABC,7", 1}, {"ABC,5", 5}, {"ABC,10", 5}, {"ABC,45", 15}, {"ABC,120", 30}};
  for (const auto& [request, granularity] : cases) {
    const auto bars = Open(request);
    EXPECT_EQ(UnderLock([&] { return Live<OpTraces>(OpType::kTraces).FormatSymbolAndGranularity(); }),
              "NYSE:ABC" + std::to_string(granularity));
  }
}

}  // namespace
}  // namespace velmora
