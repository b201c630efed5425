/*
 * Checks the ZIG, PSAR and PVT indicators against exact values. A test publishes bars, watches a
 * call written as text and reads its fields back by bar index; some then publish more, to see that
 * bars already shown are brought up to date. The bars are an hour long, so days and weeks begin at
 * fixed bar numbers, on which the pivot tests rely.
 */
#include "foundation/text.h"
#include "indicator_test.h"

namespace velmora {
namespace {

using TurningPointsTest = IndicatorTest;

constexpr char kDailyPivots[] = "PVT(ABC,D,0,0,0,0,0,0,0,1,0.5,0,0,0,0,0,0,0,0,0,0)";

// The settings fill the first eight arguments after the input. Of the pairs that follow, the first
// is on with 0.5, while the second has a value of 0.25 but is off, so U2 has to stay empty.
std::string Pivots(const std::string& settings) { return "PVT(ABC," + settings + ",1,0.5,0,0.25,0,0,0,0,0,0,0,0)"; }

// The values come in the order of FieldNames, on which the lists of expected rows below depend.
Values RowOf(const Study& study, RecordIndex i) {
  Values row;
  for (const std::string& field : study.FieldNames()) row.push_back(study.At(field, i));
  return row;
}

TEST_F(TurningPointsTest, ZigZagTellsOfAWithdrawnPoint) {
  Publish(0, BarsAt({1, 3, 3, 2, 2, 4}));
  Study zig = Watch("ZIG(ABC,High,Low,3)");
  EXPECT_THAT(zig.Read("Max", {0, 5}), AreNear({kAbsent, 3, kAbsent, kAbsent, kAbsent, 4}));
  zig.sink.Take();
  Publish(6, BarsAt({5}));
  // The 5 at bar 6 beats the 4 at bar 5, so the earlier point is withdrawn, and the notice has to
  // reach back to bar 5 instead of naming the new bar alone.
  EXPECT_THAT(zig.Read("Max", {5, 6}), AreNear({kAbsent, 5}));
  EXPECT_EQ(zig.sink.Take(), SinkCalls{SinkCall::Changed(5, 6)});
}

TEST_F(TurningPointsTest, AlternationPutsALowBetweenTwoHighs) {
  Publish(0, {{5, 9, 5, 5, 1}, {5, 6, 4, 5, 1}, {5, 6, 3, 5, 1}, {5, 9, 2, 5, 1}, {5, 6, 1, 5, 1}});
  EXPECT_THAT(Watch("ZIG(ABC,High,Low,3)").Read("Min", {1, 2}), AreNear({kAbsent, kAbsent}));
  // The lows keep falling, so bars 1 and 2 hold no turn of their own. With alternation on, the
  // lower of the two lows between the highs at bars 0 and 3 is marked, which is the 3 at bar 2.
  EXPECT_THAT(Watch("ZIG(ABC,High,Low,3,1)").Read("Min", {1, 2}), AreNear({kAbsent, 3}));
}

TEST_F(TurningPointsTest, ParabolicStopAcceleratesReversesAndKeepsTheAccount) {
  Publish(0, BarsAt({10, 11, 13, kAbsent, 15, 9, 8}));
  const Study sar = Watch("PSAR(ABC,Close,0.25,0.25,0.5,1,0,0,0.05)");
  EXPECT_THAT(sar.Read("PTTYPE", {0, 6}), AreNear({kAbsent, 2, 4, kAbsent, 4, 3, 5}));
  // The stop moves from 11 to 11 + 0.5 * (13 - 11) = 12, across the bar without a price. The 9
  // falls through it, so the short side starts from the highest price, 15, and goes on to 15 +
  // 0.25 * (9 - 15) = 13.5.
  EXPECT_THAT(sar.Read("PSAR", {1, 6}), AreNear({11, 11, kAbsent, 12, 15, 13.5}));
  EXPECT_THAT(sar.Read("ACCEL", {1, 6}), AreNear({0.25, 0.5, kAbsent, 0.5, -0.25, -0.5}));
  // The cost of 0.05 is charged twice for a trade: 15 - 11 - 0.1 = 3.9 while it is open, and 9 -
  // 11 - 0.1 = -2.1 when it closes. The short then earns 9 - 8 - 0.1 = 0.9, which brings PROFIT to
  // -1.2.
  EXPECT_THAT(sar.Read("PITL", {4, 6}), AreNear({3.9, -2.1, 0}));
  EXPECT_THAT(sar.Read("PITS", {4, 6}), AreNear({0, -0.1, 0.9}));
  EXPECT_THAT(sar.Read("PROFIT", {4, 6}), AreNear({3.9, -2.1, -1.2}));
}

// The days begin at bars 12 and 36.
TEST_F(TurningPointsTest, PivotsAskAnEmptyInputAndHandThePivotOn) {
  const Study pivots = Watch(kDailyPivots);
  EXPECT_EQ(bars().asked.back(), (RecordRange{-400, 0}));
  Publish(11, {{9, 12, 8, 10, 1}, {20, 24, 16, 20, 1}});
  Publish(36, BarsAt({30, 34}));
  const std::pair<const char*, Value> second_day[] = {
      {"Pivot", 10},   {"R05", 11},      {"R10", 12},      {"R20", 14},       {"R30", 16}, {"R40", 18},
      {"S05", 9},      {"S10", 8},       {"S20", 6},       {"S30", 4},        {"S40", 2},  {"U1", 20},
      {"U2", kAbsent}, {"YestPivot", 9}, {"DayMarker", 1}, {"DayMarker2", 23}};
  // Bar 13 has no price of its own and still shows its day's levels. U1 lies halfway between that
  // day's low and high, 16 and 24. DayMarker counts the bars since the day began, 13 - 12 = 1, and
  // DayMarker2 those up to the next day, 36 - 13 = 23.
  for (const auto& [field, value] : second_day) EXPECT_THAT(pivots.Read(field, {13, 13}), AreNear({value})) << field;
  EXPECT_EQ(pivots.At("Open", 11), kAbsent);

  Publish(37, BarsAt({36}));
  // The 10 that was the second day's Pivot is now YestPivot. The new high of 36 must also replace
  // the 34 shown at bar 36, since the bars of a day share its high.
  EXPECT_THAT(pivots.Read("YestPivot", {36, 37}), AreNear({10, 10}));
  EXPECT_THAT(pivots.Read("High", {36, 37}), AreNear({36, 36}));
}

TEST_F(TurningPointsTest, PivotLevelsFollowFromThePreviousDay) {
  // Midnight lies before bar 12.
  Publish(10, {{9, 12, 9, 11}, {11, 11, 8, 10}, {14, 15, 13, 14}, {}, {14, 17, 14, 16}});
  const Study pivots = Watch(Pivots("D,0,0,0,0,0,0,0"));
  EXPECT_THAT(RowOf(pivots, 11), testing::Each(kAbsent));
  EXPECT_THAT(RowOf(pivots, 13),
              AreNear({10, 14, 17, 13, 16, 9, 9, 12, 8, 10, 1, 2,  11,      12,      13,      14,      15,
                       16, 17, 18, 9,  8,  7, 6, 5,  4, 3,  2, 15, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent}));

  const std::pair<int, double> formulas[] = {{1, 9.75}, {2, 9.5}, {3, 12}, {4, 34 / 3.0}, {7, 10}, {-1, 10}};
  // The day before has 9, 12, 8 and 10. Formula 1 gives (9 + 12 + 8 + 10) / 4 = 9.75, and formula
  // 4 brings in the new day's open, (12 + 8 + 14) / 3. The numbers 7 and -1 give the same 10 as
  // formula 0.
  for (const auto& [formula, pivot] : formulas) {
    EXPECT_THAT(Watch(Pivots(Format("d,%d,0,0,0,0,0,0", formula))).Read("Pivot", {12, 12}), AreNear({pivot}));
  }
}

TEST_F(TurningPointsTest, PivotsCountOnlyBarsInTheWindowAndBeginWeeksOnSunday) {
  // Bar 21 opens on Thursday at 9:00, and bar 84 on Sunday at 0:00.
  Publish(0, BarsAt({5}));
  Publish(21, BarsAt({1, 2, 3, 4}));
  // The window runs from 10:00 to 12:00, so the 1 at 9:00 neither shows a row nor lowers the low,
  // while the bar that opens at 12:00 still shows one. Bar 0, at noon on Wednesday, supplies the
  // previous day, without which Thursday would stay empty.
  EXPECT_THAT(Watch(Pivots("D,0,1,10,0,1,12,0")).Read("Low", {21, 25}), AreNear({kAbsent, 2, 2, 2, kAbsent}));
  Publish(83, BarsAt({6, 7}));
  EXPECT_THAT(Watch(Pivots("W,0,0,0,0,0,0,0")).Read("YestClose", {83, 84}), AreNear({kAbsent, 6}));
}

TEST_F(TurningPointsTest, PivotsOverTradesShowADayOnceTheNextHasBegun) {
  bars().time_ends_with_bars = true;
  const Study pivots = Watch(kDailyPivots);
  // With parentheses, Values(25, 10) is 25 tens and not the two numbers, which fills bars 11 to
  // 35. No time is known past bar 35, so the day cannot be seen to have ended until bar 36
  // arrives.
  Publish(11, BarsAt(Values(25, 10)));
  EXPECT_EQ(pivots.At("Pivot", 35), kAbsent);
  Publish(36, BarsAt({30}));
  EXPECT_THAT(pivots.Read("Pivot", {35, 36}), AreNear({10, kAbsent}));
}

TEST_F(TurningPointsTest, ParabolicStopFollowsHighsAndLowsUpToItsZone) {
  Publish(0, {{9, 9, 9, 9}, {10, 12, 9, 10}, {}, {12, 14, 11, 13}, {12, 13, 8, 9}, {9, 9, 6, 7}});
  const Study system = Watch("PSAR(ABC,Close,0.1,0.1,0.15,0,0,0,0.05)");
  EXPECT_THAT(RowOf(system, 0), testing::Each(kAbsent));
  EXPECT_THAT(RowOf(system, 1), AreNear({10, 0.1, 9, 12, 12, 9, 0, -0.1, 0, -0.1, 10, 2}));
  EXPECT_THAT(RowOf(system, 3), AreNear({10.2, 0.15, 9, 14, 14, 11, 0, 2.9, 0, 2.9, 10, 4}));
  // The close of 9 is below the stop, 10.2 + 0.15 * (14 - 10.2) = 10.77, so the position turns:
  // the stop jumps to the high of 14, the long books 9 - 10 - 0.1 = -1.1, and the acceleration
  // starts again at 0.1 with its sign reversed.
  EXPECT_THAT(RowOf(system, 4), AreNear({14, -0.1, 14, 8, 13, 8, -1.1, -1.1, -0.1, -1.1, 9, 3}));
  EXPECT_THAT(RowOf(system, 5), AreNear({13.4, -0.15, 14, 6, 9, 6, -1.1, 0, 1.9, 0.8, 9, 5}));

  // A zone of three bars has its low at 9, which holds the stop back unless clamping is off.
  EXPECT_THAT(Watch("PSAR(ABC,Close,0.1,0.1,0.15,3,0,0,0)").Read("PSAR", {3, 3}), AreNear({10}));
  EXPECT_THAT(Watch("PSAR(ABC,Close,0.1,0.1,0.15,3,1,0,0)").Read("PSAR", {3, 3}), AreNear({10.2}));
}

TEST_F(TurningPointsTest, DescribeThemselves) {
  // The expression is a normal form: a switch given as 7 or 3 becomes 1, and the period w becomes
  // W.
  EXPECT_EQ(Describe("ZIG(ABC,High,Low,5,7)"),
            (Description{"Zig (ABC) Len:5", "ZIG(ABC,High,Low,5,1)", {"ZIG(5)"}, {"Max", "Min"}, 5, 14, true}));
  const Description system = Describe("PSAR(ABC,Close,0.02,0.02,0.2,2,0,3,0.05)");
  EXPECT_EQ(system.title, "Parabolic SAR (ABC) Exclusion:2, Off:0");
  EXPECT_EQ(system.expression, "PSAR(ABC,Close,0.02,0.02,0.2,2,0,1,0.05)");
  const Description pivots = Describe(Pivots("w,3,1,9,30,0,16,0"));
  EXPECT_EQ(pivots.title, "Daily Pivot ABC");
  EXPECT_EQ(pivots.expression, Pivots("W,3,1,9,30,0,16,0"));
  EXPECT_EQ(pivots.price_type, kPriceType4Decimals);
}

TEST_F(TurningPointsTest, RefusesIncompleteAndImpossibleCalls) {
  // Three of the calls leave arguments out. The others are complete but name a step of 0.0001, a
  // period of M or an hour of 25.
  for (const char* call :
       {"ZIG(ABC,High,Low)", "PSAR(ABC,Close,0.02,0.0001,0.2,2,0,0,0)", "PSAR(ABC,Close,0.02,0.02,0.2,2,0,0)",
        "PVT(ABC,D)", "PVT(ABC,M,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)",
        "PVT(ABC,D,0,1,25,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)"}) {
    EXPECT_TRUE(Refuses(call)) << call;
  }
}

const Call kCalls[] = {
    "ZIG(ABC,High,Low,3)",
    "ZIG(ABC,High,Low,6,1)",
    "ZIG(ABC,High,Low,2,1)",
    "PSAR(ABC,Close,0.02,0.02,0.2,4,0,0,0.05)",
    "PSAR(ABC,Close,0.1,0.05,0.3,0,1,1,0)",
    kDailyPivots,
    "PVT(ABC,w,3,0,9,30,0,16,0,0,0,1,0.25,0,0,0,0,0,0,0,0)",
    "PVT(ABC,D,4,1,9,30,1,16,0,0,0,0,0,0,0,0,0,0,0,0,0)",
};
INSTANTIATE_TEST_SUITE_P(TurningPoints, FedLiveTest, testing::ValuesIn(kCalls));

}  // namespace
}  // namespace velmora
