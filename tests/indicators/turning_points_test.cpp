#include "indicator_test.h"

namespace velmora {
namespace {

using TurningPointsTest = IndicatorTest;

constexpr char kDailyPivots[] = "PVT(ABC,D,0,0,0,0,0,0,0,1,0.5,0,0,0,0,0,0,0,0,0,0)";

TEST_F(TurningPointsTest, ZigZagTellsOfAWithdrawnPoint) {
  Publish(0, BarsAt({1, 3, 3, 2, 2, 4}));
  Study zig = Watch("ZIG(ABC,High,Low,3)");
  EXPECT_THAT(zig.Read("Max", {0, 5}), AreNear({kAbsent, 3, kAbsent, kAbsent, kAbsent, 4}));
  zig.sink.Take();
  Publish(6, BarsAt({5}));
  EXPECT_THAT(zig.Read("Max", {5, 6}), AreNear({kAbsent, 5}));
  EXPECT_EQ(zig.sink.Take(), SinkCalls{SinkCall::Changed(5, 6)});
}

TEST_F(TurningPointsTest, AlternationPutsALowBetweenTwoHighs) {
  Publish(0, {{5, 9, 5, 5, 1}, {5, 6, 4, 5, 1}, {5, 6, 3, 5, 1}, {5, 9, 2, 5, 1}, {5, 6, 1, 5, 1}});
  EXPECT_THAT(Watch("ZIG(ABC,High,Low,3)").Read("Min", {1, 2}), AreNear({kAbsent, kAbsent}));
  EXPECT_THAT(Watch("ZIG(ABC,High,Low,3,1)").Read("Min", {1, 2}), AreNear({kAbsent, 3}));
}

TEST_F(TurningPointsTest, ParabolicStopAcceleratesReversesAndKeepsTheAccount) {
  Publish(0, BarsAt({10, 11, 13, kAbsent, 15, 9, 8}));
  const Study sar = Watch("PSAR(ABC,Close,0.25,0.25,0.5,1,0,0,0.05)");
  EXPECT_THAT(sar.Read("PTTYPE", {0, 6}), AreNear({kAbsent, 2, 4, kAbsent, 4, 3, 5}));
  EXPECT_THAT(sar.Read("PSAR", {1, 6}), AreNear({11, 11, kAbsent, 12, 15, 13.5}));
  EXPECT_THAT(sar.Read("ACCEL", {1, 6}), AreNear({0.25, 0.5, kAbsent, 0.5, -0.25, -0.5}));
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
  for (const auto& [field, value] : second_day) EXPECT_THAT(pivots.Read(field, {13, 13}), AreNear({value})) << field;
  EXPECT_EQ(pivots.At("Open", 11), kAbsent);

  Publish(37, BarsAt({36}));
  EXPECT_THAT(pivots.Read("YestPivot", {36, 37}), AreNear({10, 10}));
  EXPECT_THAT(pivots.Read("High", {36, 37}), AreNear({36, 36}));
}

TEST_F(TurningPointsTest, RefusesIncompleteAndImpossibleCalls) {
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
