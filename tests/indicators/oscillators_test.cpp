/*
 * Checks the oscillators against values worked out by hand, then their refusals, their
 * descriptions and their behaviour when fed live. Most tests publish a few bars, open a call and
 * compare its fields record by record. Lengths of 1 to 3 keep the arithmetic easy to follow. The
 * calls in kCalls go through the script of FedLiveTest, where the bars change after the indicator
 * is open.
 */
#include "indicator_test.h"
#include "indicators/op_srsi.h"

namespace velmora {
namespace {

using OscillatorsTest = IndicatorTest;

// A length of 3 weighs a new value by 2 / (3 + 1), so the second average goes from 2 to 4 to 6.
// The empty record leaves the averages as they are.
TEST_F(OscillatorsTest, ExponentialMACDStartsWithBothAveragesOnTheFirstValue) {
  Publish(0, BarsAt({2, kAbsent, 6, 8}));
  const Study macd = Watch("MACD(ABC,Close,1,3,3)");
  EXPECT_THAT(macd.Read("MA1", {0, 3}), AreNear({2, kAbsent, 6, 8}));
  EXPECT_THAT(macd.Read("MA2", {0, 3}), AreNear({2, kAbsent, 4, 6}));
  EXPECT_THAT(macd.Read("MACD", {0, 3}), AreNear({0, kAbsent, 2, 2}));
  EXPECT_THAT(macd.Read("Signal", {0, 3}), AreNear({0, kAbsent, 1, 1.5}));
  EXPECT_THAT(macd.Read("Diff", {0, 3}), AreNear({0, kAbsent, 1, 0.5}));
}

// MA1 has values from record 1 and MACD from record 2, but only record 3 is announced, where the
// signal is complete.
TEST_F(OscillatorsTest, SimpleMACDAnnouncesOnlyBarsWithASignal) {
  Study macd = Watch("MACD(ABC,Close,2,3,2,1)");
  Publish(0, BarsAt({1, 3, 8, 10}));
  EXPECT_THAT(macd.Read("MA1", {0, 3}), AreNear({kAbsent, 2, 5.5, 9}));
  EXPECT_THAT(macd.Read("MACD", {0, 3}), AreNear({kAbsent, kAbsent, 1.5, 2}));
  EXPECT_THAT(macd.Read("Diff", {0, 3}), AreNear({kAbsent, kAbsent, kAbsent, 0.25}));
  EXPECT_EQ(macd.sink.Take(), SinkCalls{SinkCall::Changed(3, 3)});
}

// At record 1 the averages are 6 and 4, and 2 / 4 is 50%. At record 2 the longer one is (6 - 6) /
// 2, and 0 stands in for the division.
TEST_F(OscillatorsTest, PPOIsAPercentageAndZeroOverAZeroAverage) {
  Publish(0, BarsAt({2, 6, -6}));
  EXPECT_THAT(Watch("PPO(ABC,Close,1,2,1,1)").Read("PPO", {0, 2}), AreNear({kAbsent, 50, 0}));
}

// The moves are +10, -5, +15 and -10. The first two give averages of 5 and 2.5 at record 3, which
// are not shown yet. Record 4 smooths them to (5 + 15) / 2 = 10 and 2.5 / 2 = 1.25.
TEST_F(OscillatorsTest, RSIWarmsUpAndThenSmooths) {
  Publish(0, BarsAt({100, 110, kAbsent, 105, 120, 110}));
  const Study rsi = Watch("RSI(ABC,2)");
  EXPECT_THAT(rsi.Read("HAVG", {3, 5}), AreNear({kAbsent, 10, 5}));
  EXPECT_THAT(rsi.Read("LAVG", {3, 5}), AreNear({kAbsent, 1.25, 5.625}));
  EXPECT_THAT(rsi.Read("RSI", {3, 5}), AreNear({kAbsent, 1000 / 11.25, 500 / 10.625}));
}

TEST_F(OscillatorsTest, RSIOfNoMoveOnlyRisesAndOnlyFalls) {
  Publish(0, BarsAt({5, 5, 5, 6, 4}));
  EXPECT_THAT(Watch("RSI(ABC,1)").Read("RSI", {2, 4}), AreNear({50, 100, 0}));
}

// The average fall is 0 when the last bar arrives. It has to count as a real average to go on
// from: the average rise is then halved from 2 to 1.
TEST_F(OscillatorsTest, RSIContinuesFromAnAverageOfZero) {
  const Study rsi = Watch("RSI(ABC,2)");
  Publish(0, BarsAt({0, 8, 16, 16, 16}));
  Publish(5, BarsAt({15}));
  EXPECT_THAT(rsi.Read("HAVG", {3, 5}), AreNear({4, 2, 1}));
}

// Sums are divided by the full length from the first bar on: StocK begins with 75 / 3 and StocD
// with 25 / 2. The last close of 13 lies above the range of 9 to 11, and Raw is held at 100.
TEST_F(OscillatorsTest, StochasticsAverageTwiceOverTheFullLengths) {
  Publish(0, {{0, 12, 8, 11}, {0, 14, 10, 11}, {0, 11, 9, 9}, {0, 10, 9, 13}});
  const Study stoc = Watch("STOC(ABC,2,2,3)");
  EXPECT_THAT(stoc.Read("Raw", {0, 3}), AreNear({75, 50, 0, 100}));
  EXPECT_THAT(stoc.Read("StocK", {0, 3}), AreNear({25, 125 / 3.0, 125 / 3.0, 50}));
  EXPECT_THAT(stoc.Read("StocD", {0, 3}), AreNear({12.5, 100 / 3.0, 125 / 3.0, 275 / 6.0}));
}

// The three records up to record 3 exclude the first bar, although two bars between are
// incomplete. The low of 2 is ignored, so 11 lies in a range from 10 to 20.
TEST_F(OscillatorsTest, TheRangeCountsRecordsAndTakesNoLowWithoutAHigh) {
  Publish(0, {{0, 99, 1, 50}, {.high = 20}, {.low = 2, .close = 2}, {0, 12, 10, 11}});
  EXPECT_THAT(Watch("STOC(ABC,3,1)").Read("Raw", {1, 3}), AreNear({kAbsent, kAbsent, 10}));
}

// The lines are at -20 and -80. A close of 21 gives 10, which is 30 above the upper line, and a
// bar without a range counts as -100. With a second argument of 2, the first value is -10 / 2.
TEST_F(OscillatorsTest, WilliamsRTellsHowFarItIsBeyondItsLines) {
  Publish(0, {{0, 20, 10, 19}, {0, 20, 10, 11}, {0, 20, 10, 15}, {0, 20, 10, 21}, {0, 7, 7, 7}});
  const Study wmsr = Watch("WMSR(ABC,1)");
  EXPECT_THAT(wmsr.Read("WmsR", {0, 4}), AreNear({-10, -90, -50, 10, -100}));
  EXPECT_THAT(wmsr.Read("DiffUpper", {0, 4}), AreNear({10, 0, 0, 30, 0}));
  EXPECT_THAT(wmsr.Read("DiffLower", {0, 4}), AreNear({0, -10, 0, 0, -20}));
  EXPECT_THAT(Watch("WMSR(ABC,1,2)").Read("WmsR", {0, 2}), AreNear({-5, -50, -70}));
}

TEST_F(OscillatorsTest, StochasticRSIPlacesTheRSIInItsOwnRange) {
  Publish(0, BarsAt({5, 5, 6, 4, 4}));  // The RSI is 100, 0 and 50.
  // At record 2 the range holds a single RSI and is flat, which gives 100.
  EXPECT_THAT(Watch("SRSI(ABC,1,3,1)").Read("Raw", {1, 4}), AreNear({kAbsent, 100, 0, 50}));
}

// Both averages of the RSI shrink alike while the price stands still, so only rounding moves it.
TEST_F(OscillatorsTest, StochasticRSIOfAPriceThatStandsStillIsThatOfAFlatRange) {
  Publish(0, BarsAt({10, 10.37, 10.11, 10.52, 10.23, 10.41, 10.3}));
  Publish(7, BarsAt(Values(40, 10.3)));
  EXPECT_THAT(Watch("SRSI(ABC,5,7,1)").Read("Raw", {17, 46}), AreNear(Values(30, 100.0)));
}

// Two back means two bars with a value: record 3 is compared with 0 at record 0, record 4 with 4
// at record 1. The modes that divide give nothing over that 0.
TEST_F(OscillatorsTest, MomentumInItsThreeModes) {
  Publish(0, BarsAt({0, 4, kAbsent, 3, 5}));
  EXPECT_THAT(Watch("MOM(ABC,Close,2)").Read("Momentum", {1, 4}), AreNear({kAbsent, kAbsent, 3, 1}));
  EXPECT_THAT(Watch("MOM(ABC,Close,2,1)").Read("Momentum", {3, 4}), AreNear({kAbsent, 25}));
  EXPECT_THAT(Watch("MOM(ABC,Close,2,2)").Read("Momentum", {3, 4}), AreNear({kAbsent, 125}));
}

// Covers lengths of zero, missing arguments, an unknown field name, modes outside 0 to 2, and a
// field given to RSI, which takes none.
TEST_F(OscillatorsTest, RefuseWhatTheyCannotCompute) {
  const Call calls[] = {
      "MACD(ABC,Close,0,26,9)",
      "MACD(ABC,Close,12,26)",
      "PPO(ABC,Clos,12,26,9)",
      "RSI(ABC)",
      "RSI(ABC,Close,14)",
      "RSI(RSI(ABC,5),5)",
      "SRSI(ABC,14,14)",
      "SRSI(ABC,14,14,0)",
      "STOC(ABC,14)",
      "STOC(ABC,14,0)",
      "WMSR(ABC,0)",
      "MOM(ABC,Close)",
      "MOM(ABC,Close,5,3)",
      "MOM(ABC,Close,5,-1)",
      {"TSV(ABC,14,14,3)", MakeOperator<OpTSV>},
  };
  for (const Call& call : calls) EXPECT_TRUE(Refuses(call)) << call;
}

TEST_F(OscillatorsTest, DescribeThemselves) {
  // The expression is the normalised call: defaults are written out, the surplus 5 of the RSI is
  // dropped, and the 7 of the PPO becomes 1. The look-back of SRSI is the sum of its lengths, 14 +
  // 10 + 3 + 2 = 29.
  const std::pair<Call, Description> cases[] = {
      {"MACD(ABC,Close,12,26,9)",
       {"MACD (ABC) 12 26 9",
        "MACD(ABC,Close,12,26,9,0)",
        {"MACD", "Signal"},
        {"MA1", "MA2", "MACD", "Signal", "Diff"},
        61,
        15}},
      {"PPO(ABC,Volume,26,12,9,7)",
       {"PPO (ABC) 26 12 9 (Simple)",
        "PPO(ABC,Volume,26,12,9,1)",
        {"PPO", "Signal"},
        {"MA1", "MA2", "PPO", "Signal", "Diff"},
        35,
        13}},
      {"RSI(ABC,14,5)", {"RSI (ABC) Len:14", "RSI(ABC,14)", {"RSI(14)"}, {"RSI", "HAVG", "LAVG"}, 14, 12}},
      {"SRSI(ABC,14,10,3,2)",
       {"StochRSI (RSI(ABC,14)) = RSI14 %sK10(2) %sD3",
        "SRSI(ABC,14,10,3,2)",
        {"%SrsiK", "%SrsiD"},
        {"Raw", "SrsiK", "SrsiD"},
        29,
        12}},
      {"STOC(ABC,14,3)",
       {"Stochastics (ABC) %K14(1) %D3", "STOC(ABC,14,3,1)", {"%K", "%D"}, {"Raw", "StocK", "StocD"}, 18, 12}},
      {"WMSR(ABC,14)",
       {"Williams %R (ABC) 14,1",
        "WMSR(ABC,14,1)",
        {"%K"},
        {"Raw", "Error", "DiffUpper", "DiffLower", "WmsR"},
        15,
        12}},
      {"MOM(ABC,Close,10)", {"Momentum (ABC) Len:10", "MOM(ABC,Close,10,0)", {"Momentum(10)"}, {"Momentum"}, 10, 15}},
      {"MOM(ABC,Close,10,1)",
       {"Rate-Of-Change (ABC) Len:10", "MOM(ABC,Close,10,1)", {"ROC(10)"}, {"Momentum"}, 10, 15}},
      {"MOM(ABC,Close,10,2)",
       {"Momentum Ratio (ABC) Len:10", "MOM(ABC,Close,10,2)", {"Momentum Ratio(10)"}, {"Momentum"}, 10, 15}},
  };
  for (const auto& [call, description] : cases) EXPECT_EQ(Describe(call), description);
}

// Includes both kinds of average, lengths of 1, a first length longer than the second, and an
// indicator over another one. Each entry runs the whole script.
const Call kCalls[] = {
    "MACD(ABC,Close,5,12,4)",
    "MACD(ABC,Close,5,12,4,1)",
    "PPO(ABC,Close,5,12,4)",
    "PPO(ABC,High,7,3,1,1)",
    "RSI(ABC,1)",
    "RSI(ABC,14)",
    "SRSI(ABC,5,6,3,2)",
    "STOC(ABC,9,3,4)",
    "STOC(MA(ABC,Close,3),5,2)",
    "WMSR(ABC,9,3)",
    "MOM(ABC,Close,6)",
    "MOM(ABC,Close,1,1)",
};
INSTANTIATE_TEST_SUITE_P(Oscillators, FedLiveTest, testing::ValuesIn(kCalls));

}  // namespace
}  // namespace velmora
