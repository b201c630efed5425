/*
 * Checks how daily history, splits and the current day's snapshot come together in the bars of a
 * daily series, and how weekly bars and arithmetic build on it. A test usually opens a set first,
 * answers the request this causes and then reads columns by index, where 0 is Wednesday the 18th
 * and -1 the 17th. Expected closes mostly follow from the fixture's rule of 1000 plus the day's
 * number.
 */
#include "operators/data/daily/op_daily.h"

#include "daily_test.h"

namespace velmora {
namespace {

using OpDailyTest = DailyTest;

std::string Text(const TRecordSet& set, int32_t index, const char* field) {
  char text[32];
  set.GetRecString(index, set.GetFieldIx(field), text, sizeof text);
  return text;
}

TEST_F(OpDailyTest, PlacesEachDayOnItsSession) {
  const auto bars = OpenBars("ABC,D", 7);
  const router::DailyRequest request = OnlyRequest();
  // Seven sessions counted back from Wednesday the 18th, without the weekend, reach Tuesday the
  // 10th.
  EXPECT_EQ(request.from, June(10, 16));

  // The 14th and the 21st are Saturdays, the 12th is missing and the 16th comes twice.
  Days newer = JuneDays({14, 16, 16, 17});
  // This spoils the first of the two entries for the 16th. The bar must show 1016, so the later
  // entry wins.
  newer[1].close = 1;
  Reply(request, {JuneDays({21}), newer, JuneDays({10, 11, 13})});
  EXPECT_EQ(Column(*bars, "Close", {-6, 0}), (Values{1010, 1011, kNone, 1013, 1016, 1017, kNone}));
  EXPECT_EQ(Column(*bars, "Volume", {-4, -2}), (Values{kNone, 1300, 1600}));
  // The three blocks cause one notice for the whole stretch, followed by the completion.
  EXPECT_EQ(sink.Take(), (SinkCalls{SinkCall::Changed(-6, -1), SinkCall::Complete()}));
}

TEST_F(OpDailyTest, ReadsSignedPricesInOnePriceType) {
  const auto bars = OpenBars("ABC,D", 4);
  Reply(OnlyRequest(), {{{.day = JuneDay(13), .high = 9, .close = 7},
                         {.day = JuneDay(16), .close = 123'400, .price_type = kPriceType4Decimals},
                         {JuneDay(17), -10, 2, -21, -7, 150, 42}}});
  // The averages drop their fraction toward zero: AvgHL is (2 - 21) / 2 = -9.5 and reads -9, and
  // AvgHLC is -26 / 3 and reads -8.
  EXPECT_EQ(Row(*bars, -1, {"AvgHL", "AvgHLC", "AvgOHLC", "AvgOC", "Volume", "openint"}),
            (Values{-9, -8, -9, -8, 150, 42}));
  EXPECT_DOUBLE_EQ(Real(*bars, -1, "Low"), -0.21);
  EXPECT_EQ(Text(*bars, -2, "Close"), "12.34");
  // Without a low, AvgHL shows the close of 7, while Low itself stays empty. Closing is no field
  // of the set, and reads as empty too.
  EXPECT_EQ(Row(*bars, -3, {"AvgHL", "Low", "Closing"}), (Values{7, kNone, kNone}));

  const auto summary = UnderLock([&] { return Live<OpDaily>(OpType::kDaily).GetSummary(-2); });
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->day, JuneDay(16));
  // The summary keeps the price as it was sent, with four decimals, while the set shows the same
  // day as 12.34.
  EXPECT_EQ(summary->Get(day_slots::kClose), 123'400u);

  char title[8];
  EXPECT_FALSE(bars->GetTitle(title, sizeof title));
}

TEST_F(OpDailyTest, AdjustsTheDaysBeforeASplit) {
  client().corp_acts().AddAction("NYSE:ABC", {ETime::FromCalendar(1996, 1, 3).value(), 10, 1});
  client().corp_acts().AddAction("NYSE:ABC", {June(17).value(), 3, 2});
  const auto bars = OpenBars("ABC,D", 3);
  const ETime long_ago = ETime::FromCalendar(1996, 1, 2, 12);
  Reply(OnlyRequest(), {{{.day = long_ago.day_number(), .close = 300},
                         {.day = JuneDay(16), .low = -3, .close = 1000, .volume = 200},
                         {.day = JuneDay(17), .low = -3, .close = 670, .volume = 200}}});
  // A 3 for 2 split takes 2/3 of earlier prices and 3/2 of earlier volumes: 1000 becomes 667, -3
  // becomes -2 and 200 shares become 300. The real value keeps the fraction that the whole number
  // rounds away.
  EXPECT_EQ(Row(*bars, -2, {"Low", "Close", "Volume", "CorpActs"}), (Values{-2, 667, 300, kNone}));
  EXPECT_NEAR(Real(*bars, -2, "Close"), 20.0 / 3, 1e-9);
  // The day of the split is already in new shares and stays as sent. CorpActs packs the ratio as 3
  // in the high byte and 2 in the low one.
  EXPECT_EQ(Row(*bars, -1, {"Low", "Close", "Volume", "CorpActs", "CorpActsD"}), (Values{-3, 670, 200, 0x0302, 2}));
  EXPECT_EQ(Text(*bars, -1, "CorpActs"), "3 for 2");
  // Here 300 * 2 / 3 = 200, so the split of 2003 is applied to this day and the one entered for
  // 1996 is not.
  EXPECT_EQ(Value(*bars, bars->GetIndex(long_ago.value(), nullptr), "Close"), 200);
}

TEST_F(OpDailyTest, TodayAppearsWithTheHistoryAndKeepsItsPriceType) {
  const auto bars = OpenBars("ABC,D", 2);
  SendSnapshot({JuneDay(18), kPriceType2Decimals, {{summary_slots::kLast, 1234}, {summary_slots::kVolume, 50}}});
  // The snapshot alone must show nothing. It waits for the history, and both then arrive in one
  // notice.
  EXPECT_EQ(sink.Take(), SinkCalls{});
  Reply(OnlyRequest(), {JuneDays({17, 18})});
  EXPECT_EQ(sink.Take(), (SinkCalls{SinkCall::Changed(-1, 0), SinkCall::Complete()}));
  // For the 18th the snapshot's 1234 stands in front of the 1018 that the history brought.
  EXPECT_EQ(Row(*bars, 0, {"Close", "Volume"}), (Values{1234, 50}));

  SendSnapshot({JuneDay(19), kPriceType4Decimals, {{summary_slots::kLast, 125'000}}});
  // Once the snapshot has moved on to the 19th, the 18th shows its history again. The new price of
  // 125'000 with four decimals is converted to the two decimals of the series, 1250.
  EXPECT_EQ(Column(*bars, "Close", {0, 1}), (Values{1018, 1250}));
}

TEST_F(OpDailyTest, TodayWaitsTenSecondsForAHistoryThatDoesNotCome) {
  const auto bars = OpenBars("ABC,D", 2);
  SendSnapshot({JuneDay(18), kPriceType2Decimals, {{summary_slots::kLast, 1234}}});
  PassTime(9000);
  EXPECT_EQ(Value(*bars, 0, "Close"), kNone);
  // Together with the 9000 before, this makes 10,001 milliseconds, just past the limit.
  PassTime(1001);
  EXPECT_DOUBLE_EQ(Real(*bars, 0, "Close"), 12.34);
}

TEST_F(OpDailyTest, ARequestThatNamesItsEndShowsNoLaterDay) {
  const auto live = OpenBars("ABC,D", 3);
  RecordingSink ended_sink;
  const auto ended = Open("ABC,D,&EndDate=06/17/2003");
  ended->SetSink(&ended_sink);
  ended->Init(2, 0);
  // Both sets are served by one request, which shows that they share a series although their ends
  // differ.
  Reply(OnlyRequest(), {JuneDays({16, 17, 18})});
  SendSnapshot({JuneDay(19), kPriceType2Decimals, {{summary_slots::kLast, 1250}}});

  int32_t first = 0, last = 0;
  EXPECT_EQ(ended->GetRecRange(&first, &last), 2);
  EXPECT_EQ(Column(*ended, "Close", {first, last}), (Values{1016, 1017}));
  EXPECT_EQ(live->GetRecRange(&first, &last), 3);
  EXPECT_EQ(Column(*live, "Close", {first, last}), (Values{1017, 1018, 1250}));
}

// However the series or the host moves it, a set that names its end shows none of the days after it that a shared
// series goes on to.
struct EndedSetCase {
  const char* name;
  AutoUpdate mode;
  // A plain function pointer is enough, as the lambdas in the table capture nothing.
  void (*move)(TRecordSet& set);
};

class EndedSetTest : public DailyTest, public testing::WithParamInterface<EndedSetCase> {};

TEST_P(EndedSetTest, ShowsNoDayAfterItsEnd) {
  const auto live = OpenBars("ABC,D", 3);
  const auto ended = Open("ABC,D,&EndDate=06/17/2003");
  ended->SetAutoUpdate(GetParam().mode);
  ended->Init(2, 0);
  Reply(OnlyRequest(), {JuneDays({14, 15, 16, 17, 18})});
  SendSnapshot({JuneDay(19), kPriceType2Decimals, {{summary_slots::kLast, 1250}}});
  // The move comes after the shared series has gone on to the 19th, so there are later days that
  // it could wrongly reach.
  GetParam().move(*ended);

  int32_t first = 0, last = 0;
  ASSERT_GT(live->GetRecRange(&first, &last), 0);
  EXPECT_EQ(Value(*live, last, "Close"), 1250);
  ASSERT_GT(ended->GetRecRange(&first, &last), 0);
  EXPECT_EQ(Value(*ended, last, "Close"), 1017);
}

// In the first three cases the set itself is left alone and the growth of the series has to be
// held off by its end. In the last two the host asks for later bars.
constexpr EndedSetCase kEndedSetCases[] = {
    {"Following", AutoUpdate::kFollow, [](TRecordSet&) {}},
    {"Growing", AutoUpdate::kGrow, [](TRecordSet&) {}},
    {"Spanning", AutoUpdate::kSpan, [](TRecordSet&) {}},
    {"ScrolledForward", AutoUpdate::kFollow, [](TRecordSet& set) { set.Scroll(5, true); }},
    {"WidenedForward", AutoUpdate::kFixed, [](TRecordSet& set) { set.SetNRecs(6, false); }},
};
INSTANTIATE_TEST_SUITE_P(Daily, EndedSetTest, testing::ValuesIn(kEndedSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpDailyTest, ADayThatARefreshTookAwayHasNoVolume) {
  const auto bars = OpenBars("ABC,D", 7);
  Reply(OnlyRequest(), {JuneDays({17}), JuneDays({10, 11, 12, 13})});
  Reply(ChangeFrom(June(10)), {JuneDays({10, 12})});
  // The refresh from the 10th replaces what was held from that day on. The 11th, 13th and 17th are
  // not in the new answer, so their volumes must go and not linger; the 16th had none before.
  EXPECT_EQ(Column(*bars, "Volume", {-6, -1}), (Values{1000, kNone, 1200, kNone, kNone, kNone}));
}

TEST_F(OpDailyTest, ANewSeriesStartsFromTheHistoryThatIsStillHeld) {
  auto bars = OpenBars("ABC,D", 2);
  Reply(OnlyRequest(), {JuneDays({16, 17})});
  bars.reset();
  PassTime(60'001);
  // After a minute without users the series itself is gone, so the bars read below can come only
  // from the history held apart from it.
  EXPECT_EQ(manager().CountLive(OpType::kDaily), 0u);
  bars = OpenBars("ABC,D", 2);
  EXPECT_EQ(Value(*bars, -1, "Close"), 1017);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(OpDailyTest, BarsThatNeedNoRequestAreCompleteAtOnce) {
  const auto days = OpenBars("ABC,D", 20);
  Reply(OnlyRequest(), {JuneDays({2, 13, 17})});
  // Detaching the sink from the daily set keeps its notices out of those checked for the weekly
  // one.
  days->SetSink(nullptr);
  sink.Take();
  const auto weeks = OpenBars("ABC,W", 2);
  EXPECT_TRUE(Requests().empty());
  const SinkCalls calls = sink.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), SinkCall::Complete());
}

TEST_F(OpDailyTest, ArithmeticTakesThePriceTypeThatComesWithTheHistory) {
  const auto sum = OpenBars("ABC + ABC,D", 2);
  Reply(OnlyRequest(), {JuneDays({17})});
  // The set was opened before a price type was known. The sum 10.17 + 10.17 must still be written
  // with the two decimals that the history brings.
  EXPECT_EQ(Text(*sum, -1, "Close"), "20.34");
}

class RoundTheClockTest : public DailyTest {
 protected:
  // The hours are set in the constructor because it runs before SetUp, where the client is made
  // ready. The session lasts from 0:00 to 24:00.
  RoundTheClockTest() { market_hours_file = "=18010101{127[0:00,24:00,1]}\n:NYSE:*\n"; }
};

TEST_F(RoundTheClockTest, ASessionThatClosesAtMidnightBelongsToTheDayThatEnds) {
  const auto weeks = OpenBars("ABC,W", 2);
  Reply(OnlyRequest(), {JuneDays({14, 15, 16, 17})});
  EXPECT_EQ(Column(*OpenBars("ABC,D", 4), "Close", {-4, -1}), (Values{1014, 1015, 1016, 1017}));
  // Saturday the 14th ends one week with 1400, and Sunday to Tuesday make 1500 + 1600 + 1700 =
  // 4800. If a close at midnight counted for the day that begins, Saturday would slip into the
  // second week.
  EXPECT_EQ(Column(*weeks, "Volume", {-1, 0}), (Values{1400, 4800}));
}

}  // namespace
}  // namespace velmora
