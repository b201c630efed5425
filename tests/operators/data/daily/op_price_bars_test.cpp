/*
 * Checks how daily history and today's snapshot are folded into bars of days, weeks and years.
 * OpenBars creates a set, Reply answers the request it caused, and SendSnapshot lays a current day
 * over the history; the bars are then read by index, where 0 is the period that holds today, June
 * 18. Prices are whole numbers with two decimals, and JuneDays gives each day a close of 1000 plus
 * the day and a volume of 100 times the day. Later replies and snapshots must change just the bars
 * whose days they touch.
 */
#include "daily_test.h"

namespace velmora {
namespace {

using OpPriceBarsTest = DailyTest;

TEST_F(OpPriceBarsTest, FoldsDaysIntoWeeks) {
  const auto weeks = OpenBars("ABC,W", 3);
  const router::DailyRequest request = OnlyRequest();
  // Three weeks back from the week of the 16th is the week of the 2nd, and the request starts on
  // the Sunday before it.
  EXPECT_EQ(request.from, June(1));
  // The numbers after the day are open, high, low, close, volume and open interest. The 11th has
  // no close, so the whole day is passed over: neither its high of 999 nor its volume of 5000
  // reaches the week.
  Reply(request, {{{JuneDay(2), kNone, 10, 7, 8},
                   {JuneDay(3), 8, 9, 8, 9},
                   {JuneDay(9), 100, 110, 90, 105, 10, 1},
                   {JuneDay(10), 105, 130, 95, 120, kNone, 2},
                   {JuneDay(11), 1, 999, 1, kNone, 5000, 3},
                   {JuneDay(13), 120, 125, 80, 115, 7, 4},
                   {JuneDay(16), -3, 0, -250, 0}}});

  EXPECT_EQ(Row(*weeks, -1, {"Open", "High", "Low", "Close", "Volume", "OpenInt", "CorpActs"}),
            (Values{100, 130, 80, 115, 17, 4, kNone}));
  // Averages are cut, not rounded: (130 + 80 + 115) / 3 is 108.33 and gives 108, and (100 + 115) /
  // 2 is 107.5 and gives 107.
  EXPECT_EQ(Row(*weeks, -1, {"AvgHL", "AvgHLC", "AvgOHLC", "AvgOC"}), (Values{105, 108, 106, 107}));
  // The open comes from the first day of the week alone. The 2nd has none, so the week has none,
  // although the 3rd opened at 8.
  EXPECT_EQ(Row(*weeks, -2, {"Open", "AvgHL", "AvgHLC", "Volume"}), (Values{kNone, 8, 8, kNone}));
  // The cut goes towards zero: (-3 + 0) / 2 is -1.5 and gives -1, not -2.
  EXPECT_EQ(Value(*weeks, 0, "AvgOC"), -1);
  EXPECT_DOUBLE_EQ(Real(*weeks, 0, "Low"), -2.5);
  EXPECT_DOUBLE_EQ(Real(*weeks, -1, "Volume"), 17);
  EXPECT_EQ(sink.Take(), (SinkCalls{SinkCall::Changed(-2, 0), SinkCall::Complete()}));
}

TEST_F(OpPriceBarsTest, AChangeOfTodayRecomputesItsWeekAlone) {
  const auto weeks = OpenBars("ABC,W", 2);
  Reply(OnlyRequest(), {JuneDays({13, 16, 17})});
  sink.Take();
  SendSnapshot({JuneDay(18), kPriceType2Decimals, {{summary_slots::kLast, 1234}, {summary_slots::kVolume, 5}}});
  // The volume is 1600 + 1700 from history plus 5 from the snapshot.
  EXPECT_EQ(Row(*weeks, 0, {"Close", "Volume"}), (Values{1234, 3305}));
  const SinkCalls calls = sink.Take();
  // The comparison below builds its expectation from the number of calls, so it would pass with
  // none at all.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls, SinkCalls(calls.size(), SinkCall::Changed(0, 0)));
}

// The week takes its close and open interest from today, which has no open interest, and then from a history that
// corrects the open of the 16th away.
TEST_F(OpPriceBarsTest, AFieldThatNoDayGivesAnyMoreLeavesTheWeek) {
  const auto weeks = OpenBars("ABC,W", 2);
  Reply(OnlyRequest(), {{{JuneDay(16), 100, 110, 90, 105, 10, 1}, {JuneDay(17), 105, 130, 95, 120, 20, 2}}});
  ASSERT_EQ(Row(*weeks, 0, {"Open", "OpenInt"}), (Values{100, 2}));

  SendSnapshot({JuneDay(18), kPriceType2Decimals, {{summary_slots::kLast, 125}}});
  // Open interest is that of the last day, even when that day has none; the 2 of the 17th is not
  // carried over.
  EXPECT_EQ(Row(*weeks, 0, {"Open", "Close", "OpenInt"}), (Values{100, 125, kNone}));

  Reply(ChangeFrom(June(16)),
        {{{.day = JuneDay(16), .high = 110, .low = 90, .close = 105}, {JuneDay(17), 105, 130, 95, 120, 20, 2}}});
  EXPECT_EQ(Row(*weeks, 0, {"Open", "High", "Close"}), (Values{kNone, 130, 125}));
  // Today is record 0, so -2 is the 16th, whose open the correction removed.
  EXPECT_EQ(Value(*OpenBars("ABC,D", 3), -2, "Open"), kNone);
}

// A reply held days up to the 27th; the refresh that corrects it ends on the 17th, the Tuesday of this week.
TEST_F(OpPriceBarsTest, DaysThatARefreshTakesAwayAtTheEndLeaveNoBars) {
  const auto weeks = OpenBars("ABC,W", 3);
  weeks->SetAutoUpdate(AutoUpdate::kGrow);
  Reply(OnlyRequest(), {JuneDays({13, 16, 17, 20, 27})});
  const auto days = OpenBars("ABC,D", 3);
  days->SetAutoUpdate(AutoUpdate::kGrow);
  // The 27th lies in the week after today's, so it makes a bar with a positive index.
  ASSERT_EQ(Value(*weeks, 1, "Close"), 1027);

  Reply(ChangeFrom(June(13)), {JuneDays({13, 16, 17})});
  int32_t first = 0, last = 0;
  days->GetRecRange(&first, &last);
  // Without a snapshot there is no bar for the 18th, so the days end at the 17th, record -1. The
  // week of today keeps its bar because the 16th and 17th remain in it.
  EXPECT_EQ(last, -1);
  EXPECT_EQ(Value(*days, -1, "Close"), 1017);
  weeks->GetRecRange(&first, &last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(Row(*weeks, 0, {"Close", "Volume"}), (Values{1017, 3300}));
  EXPECT_EQ(Row(*weeks, -1, {"Close", "Volume"}), (Values{1013, 1300}));

  // Today's snapshot extends the week again, and the days run to today.
  SendSnapshot({JuneDay(18), kPriceType2Decimals, {{summary_slots::kLast, 1234}, {summary_slots::kVolume, 5}}});
  days->GetRecRange(&first, &last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(Row(*weeks, 0, {"Close", "Volume"}), (Values{1234, 3305}));
}

// Snapshots of an earlier day, of a later one, and then of today: the day that stood for today shows its history
// again, or goes when it has none.
TEST_F(OpPriceBarsTest, ADayThatTheSnapshotGaveBeforeTodayShowsItsHistory) {
  const auto days = OpenBars("ABC,D", 10);
  const auto weeks = OpenBars("ABC,W", 3);
  days->SetAutoUpdate(AutoUpdate::kGrow);
  weeks->SetAutoUpdate(AutoUpdate::kGrow);
  Reply(OnlyRequest(), {JuneDays({10, 16, 17})});
  SendSnapshot({JuneDay(10), kPriceType2Decimals, {{summary_slots::kLast, 1250}}});
  // The snapshot's close of 1250 stands in front of the 1010 that history has for the 10th.
  ASSERT_EQ(Value(*weeks, -1, "Close"), 1250);

  SendSnapshot({JuneDay(25), kPriceType2Decimals, {{summary_slots::kLast, 1250}}});
  // The snapshot has moved to the 25th, so the 10th shows its history again and the following week
  // gains a bar. That bar goes once the snapshot is for the 18th, since history has nothing there.
  EXPECT_EQ(Value(*weeks, -1, "Close"), 1010);
  ASSERT_EQ(Value(*weeks, 1, "Close"), 1250);

  SendSnapshot({JuneDay(18), kPriceType2Decimals, {{summary_slots::kLast, 1234}}});
  int32_t first = 0, last = 0;
  days->GetRecRange(&first, &last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(Value(*days, 0, "Close"), 1234);
  weeks->GetRecRange(&first, &last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(Column(*weeks, "Close", {-1, 0}), (Values{1010, 1234}));
}

TEST_F(OpPriceBarsTest, AYearsVolumeMayPassThirtyTwoBits) {
  const auto days = OpenBars("ABC,D", 3);
  Days history = JuneDays({16, 17});
  for (router::TradingDay& day : history) day.volume = 3'000'000'000;
  Reply(OnlyRequest(), {history});

  const auto years = OpenBars("ABC,Y", 1);
  // Two days of 3,000,000,000 make 6,000,000,000, more than 32 bits can hold. The real number is
  // exact, while the integer stops at its largest value instead of wrapping.
  EXPECT_DOUBLE_EQ(Real(*years, 0, "Volume"), 6e9);
  EXPECT_EQ(static_cast<uint32_t>(Value(*years, 0, "Volume").value()), 0xFFFF'FFFF);
}

}  // namespace
}  // namespace velmora
