/*
 * Publishes bars for ABC, has a moving-average operator work on them and compares its values,
 * refusals and descriptions with figures worked out by hand. Calls written as plain text are
 * watched as they are, while those of WLAB, DDO, JOIN and AMA carry a MakeOperator function. A
 * test that watches before it publishes checks how a study carries on from bars it has already
 * seen. The calls listed at the end are run through the shared FedLiveTest.
 */
#include "indicator_test.h"
#include "indicators/op_ama.h"
#include "indicators/op_ma.h"

namespace velmora {
namespace {

using AveragesTest = IndicatorTest;

TEST_F(AveragesTest, TheSimpleAveragePassesOverAbsentValues) {
  // The window counts values, not bars: bar 3 averages 1, 2 and 4, and bar 4 averages 2, 4 and 8.
  Publish(0, BarsAt({1, 2, kAbsent, 4, 8}));
  EXPECT_THAT(Watch("MA(ABC,Close,3)").Read("MA", {0, 4}), AreNear({kAbsent, kAbsent, kAbsent, 7 / 3.0, 14 / 3.0}));
}

TEST_F(AveragesTest, TheSimpleAverageForgetsAHugeValueCompletely) {
  // Doubles near 1e15 lie 0.125 apart, so a running sum would lose the 0.01 added to it and not
  // get it back when 1e15 is subtracted.
  Publish(0, BarsAt({1e15, 0.01, 0.02, 0.03}));
  EXPECT_THAT(Watch("MA(ABC,Close,2)").Read("MA", {2, 3}), AreNear({0.015, 0.025}));
}

TEST_F(AveragesTest, TheExponentialAverageStartsFromItsFirstValue) {
  // Length 3 gives a weight of 2 / (3 + 1) = 1/2: 2, then (2 + 4) / 2 = 3. The absent bar has no
  // result but keeps the 3, so the last is (3 + 6) / 2 = 4.5.
  Publish(0, BarsAt({kAbsent, 2, 4, kAbsent, 6}));
  EXPECT_THAT(Watch("EMA(ABC,Close,3)").Read("EMA", {0, 4}), AreNear({kAbsent, 2, 3, kAbsent, 4.5}));
}

TEST_F(AveragesTest, TheExponentialAverageContinuesFromZero) {
  const Study average = Watch("EMA(ABC,Close,3)");
  // Brings the average to exactly 0. If 0 were taken for "not started", the next bar would give 8
  // instead of (0 + 8) / 2 = 4.
  Publish(0, BarsAt({2, -2}));
  Publish(2, BarsAt({8}));
  EXPECT_THAT(average.Read("EMA", {0, 2}), AreNear({2, 0, 4}));
}

TEST_F(AveragesTest, OnlyMATakesTheFirstFieldForAnUnknownOne) {
  // Open and close differ, so a 7 proves that the open was taken.
  Publish(0, {{.open = 7, .close = 9}});
  EXPECT_EQ(Watch("MA(ABC,Nothing,1)").At("MA", 0), 7);
  EXPECT_TRUE(Refuses("EMA(ABC,Nothing,1)"));
  EXPECT_TRUE(Refuses({"WLAB(ABC,Nothing,1)", MakeOperator<OpWlab>}));
  EXPECT_TRUE(Refuses({"DDO(ABC,Nothing,1)", MakeOperator<OpDDO>}));
}

TEST_F(AveragesTest, TheAdaptiveAverageIsFastOnAStraightPathAndSlowOnOneThatReturns) {
  // The factors are 1/2 and 1/10. The paths are 10-11-14 (straight), 11-14-11 (back) and 14-11-12 (half efficient).
  Publish(-3, BarsAt({10, 11, 14, kAbsent, 11, 12}));
  // The factors are squared: 11 + 1/4 * 3 = 11.75, then 11.75 - 1/100 * 0.75 = 11.7425. Half
  // efficiency gives 0.1 + 0.5 * 0.4 = 0.3, squared 0.09. The absent bar repeats the value before
  // it.
  EXPECT_THAT(Watch({"AMA(ABC,Close,3,3,19)", MakeOperator<OpAMA>}).Read("AMA", {-3, 2}),
              AreNear({kAbsent, kAbsent, 11.75, 11.75, 11.7425, 11.7425 + 0.09 * 0.2575}));
}

TEST_F(AveragesTest, DescribeThemselves) {
  // The normalized expression drops MA's surplus argument and raises AMA's length of -1 to 2. The
  // look-back of MA is length plus offset, 10 + 2 = 12; that of EMA counts the length twice, 2 *
  // 20 - 3 = 37.
  const std::pair<Call, Description> cases[] = {
      {"ma(ABC,Close,10)",
       {"Moving Average (ABC) Len:10, Off:0", "MA(ABC,Close,10,0)", {"MA(10)"}, {"MA"}, 10, 15, true}},
      {"MA(ABC,Volume,10,2,7)",
       {"Moving Average (ABC) Len:10, Off:2", "MA(ABC,Volume,10,2)", {"MA(10,2)"}, {"MA"}, 12, 42, true}},
      {"EMA(ABC,Volume,20,-3)",
       {"Exp. Moving Average (ABC) Len:20, Off:-3", "EMA(ABC,Volume,20,-3)", {"EMA(20,-3)"}, {"EMA"}, 37, 13, true}},
      {{"WLAB(ABC,Volume,40)", MakeOperator<OpWlab>},
       {"Moving Average (ABC) Len:40, Off:0", "Wlab(ABC,Volume,40,0)", {"Wlab(40)"}, {"Wlab"}, 40, 42, true}},
      {{"DDO(ABC,Volume,41)", MakeOperator<OpDDO>},
       {"Data-Driven Overlay (ABC) Len:41, Off:0", "DDO(ABC,Volume,41,0)", {"DDO(41)"}, {"DDO"}, 41, 13, true}},
      {{"JOIN(ABC,Low,42,1)", MakeOperator<OpJOIN>},
       {"Join (ABC) Len:42, Off:1", "JOIN(ABC,Low,42,1)", {"JOIN(42,1)"}, {"JOIN"}, 43, 15, true}},
      {{"AMA(ABC,Close,-1,2,30)", MakeOperator<OpAMA>},
       {"Adaptive Moving Average (ABC) Len:2, Fast:2, Slow:30",
        "AMA(ABC,Close,2,2,30)",
        {"AMA(2,2,30)"},
        {"AMA"},
        68,
        15,
        true}},
  };
  for (const auto& [call, description] : cases) EXPECT_EQ(Describe(call), description);
}

const Call kCalls[] = {
    "MA(ABC,Close,1)",
    "MA(ABC,Close,10)",
    "MA(ABC,High,5,3)",
    "MA(ABC,Low,5,-4)",
    "EMA(ABC,Close,10)",
    "EMA(ABC,Close,5,2)",
    "EMA(ABC,Close,5,-2)",
    "MA(EMA(ABC,Close,5,1),Close,3)",
    {"AMA(ABC,Close,5,2,30)", MakeOperator<OpAMA>},
};
// The prefix keeps these cases apart from other instantiations of the same suite.
INSTANTIATE_TEST_SUITE_P(Averages, FedLiveTest, testing::ValuesIn(kCalls));

}  // namespace
}  // namespace velmora
