/*
 * Checks bands, channels, range studies and volume studies against values worked out by hand from
 * a few bars. Most tests publish bars and read a study's named fields over a range of bar numbers,
 * where kAbsent marks a bar without a value. Several share kBars, so a change to one of its bars
 * moves the expected figures of all of those. Other tests cover normalized descriptions and
 * refused calls, and the list at the end goes through the shared FedLiveTest.
 */
#include <cmath>

#include "indicator_test.h"
#include "indicators/op_vola.h"
#include "indicators/op_vwap.h"

namespace velmora {
namespace {

using BandsTest = IndicatorTest;
using VolumeStudiesTest = IndicatorTest;

// Their true ranges, from the second on, are 3, 2 and 6.
const std::vector<Bar> kBars = {{10, 11, 9, 10, 100}, {11, 13, 11, 12, 200}, {12, 14, 12, 12, 300}, {9, 10, 6, 7, 400}};

TEST_F(BandsTest, BollingerBandsUseTheSampleDeviation) {
  Publish(0, BarsAt({1, 2, kAbsent, 3}));
  // The values 1, 2 and 3 have mean 2 and sample deviation 1, so the upper band is 2 + 1.5 * 1 =
  // 3.5. Dividing by n instead of n - 1 would give about 3.22.
  EXPECT_THAT(Watch("BB(ABC,Close,3,1.5)").Read("Upper", {1, 3}), AreNear({kAbsent, kAbsent, 3.5}));
  // One value leaves n - 1 = 0 to divide by; the deviation must then count as 0 and the band fall
  // on the value itself.
  EXPECT_EQ(Watch("BB(ABC,Close,1,2)").At("Lower", 3), 3);
  EXPECT_EQ(Watch("BB(ABC,Close,20,2.50)").Expression(), "BB(ABC,Close,20,2.5)");
}

TEST_F(BandsTest, TrueRangeStudies) {
  Publish(0, kBars);
  // The average starts from 0 with weight 1/2: 3 / 2 = 1.5, (1.5 + 2) / 2 = 1.75, (1.75 + 6) / 2 =
  // 3.875.
  EXPECT_THAT(Watch("ATR(ABC,3)").Read("ATR", {0, 3}), AreNear({kAbsent, 1.5, 1.75, 3.875}));
  // A simple average of three closes plus twice the ATR above: (10 + 12 + 12) / 3 + 2 * 1.75.
  EXPECT_THAT(Watch("KE(ABC,Close,3,0,2)").Read("Upper", {1, 3}), AreNear({kAbsent, 34.0 / 3 + 3.5, 31.0 / 3 + 7.75}));
  // At bar 2 the true ranges add up to 3 + 2 = 5 and the span is 14 - 10 = 4, its low being the
  // close before bar 1. At bar 3 both are 8, and the logarithm of 1 is 0.
  EXPECT_THAT(Watch("CHOP(ABC,2)").Read("Chop", {1, 3}), AreNear({kAbsent, 100 * std::log2(5.0 / 4), 0}));
  // With length 1 the divisor, the logarithm of the length, is 0, and the study must answer 0.
  EXPECT_EQ(Watch("CHOP(ABC,1)").At("Chop", 3), 0);

  // Upward 2, 1, 0 and downward 0, 0, 6.
  const Study adx = Watch("ADX(ABC,2,2)");
  // Bar 2 has 100 * (2 + 1) / (3 + 2) = 60. Then half of each sum is kept: 1.5 + 0 upward over 2.5
  // + 6 = 8.5.
  EXPECT_THAT(adx.Read("+DI", {1, 3}), AreNear({kAbsent, 60, 150 / 8.5}));
  // At bar 3 the sums are 1.5 upward and 6 downward, so the index is 100 * 4.5 / 7.5 = 60,
  // averaged with the 100 of bar 2.
  EXPECT_THAT(adx.Read("ADX", {2, 3}), AreNear({kAbsent, (100 + 60) / 2.0}));
}

TEST_F(BandsTest, ChannelsAndTheirOffset) {
  Publish(0, kBars);
  // An offset of 1 shows each window one bar later, even past the last bar: bar 4 holds the middle
  // of bars 2 and 3, (14 + 6) / 2 = 10.
  EXPECT_THAT(Watch("PRC(ABC,2,1)").Read("Mid", {1, 4}), AreNear({kAbsent, 11, 12.5, 10}));
  EXPECT_THAT(Watch("PRC(ABC,2,-1)").Read("Upper", {0, 2}), AreNear({kAbsent, 14, 14}));
}

TEST_F(BandsTest, CCIIsZeroInAFlatWindowWhateverTheRounding) {
  Publish(0, BarsAt({1, 2, 3, 0.1, 0.1, 0.1}));
  const Study cci = Watch("CCI(ABC,Close,3)");
  // The mean is 2 and the mean deviation 2/3, so the result is 1 / (0.015 * 2/3) = 100.
  EXPECT_THAT(cci.Read("CCI", {1, 2}), AreNear({kAbsent, 100}));
  // In doubles the mean of three 0.1s is slightly more than 0.1. Dividing that tiny difference by
  // an equally tiny deviation would give about -67, hence the exact comparison with 0.
  EXPECT_EQ(cci.At("CCI", 5), 0);
}

TEST_F(BandsTest, VolatilityIsBoundedAndNeedsFifteenCloses) {
  Values closes(14, 10);
  // The 20 is the fifteenth close and gives the first value; the leap to 100 runs into the bound
  // of 2.99. The absent close leaves the bar after it without a value too.
  closes.insert(closes.end(), {20, 100, kAbsent, 10});
  Publish(0, BarsAt(closes));
  EXPECT_THAT(Watch({"VOLAEVM(ABC,10)", MakeOperator<OpVOLA>}).Read("VOLAEVM", {13, 17}),
              AreNear({kAbsent, 1.70801, 2.99, kAbsent, kAbsent}, 1e-5));
}

TEST_F(VolumeStudiesTest, TotalsFollowTheCloseAndWrap) {
  Publish(0, kBars);
  // Bar 1 closes higher and adds 200, bar 2 closes level and adds nothing, bar 3 closes lower and
  // takes off 400.
  EXPECT_THAT(Watch("OBV(ABC)").Read("OBV", {0, 3}), AreNear({kAbsent, 200, 200, -200}));
  EXPECT_THAT(Watch("ADI(ABC)").Read("ADI", {0, 3}), AreNear({kAbsent, 100, 100, -100}));
  Publish(4, {{8, 8, 8, 8, 2e9}, {9, 9, 9, 9, 2e9}});
  // Two rises bring -200 to 3,999,999,800, more than a signed 32-bit total can hold, so it wraps
  // to -294,967,496.
  EXPECT_EQ(Watch("OBV(ABC)").At("OBV", 5), 4e9 - 200 - 4294967296.0);
}

TEST_F(VolumeStudiesTest, MoneyFlowAndWeightedAverage) {
  Publish(0, BarsAt({10, 11, 10.5, 12, 10, 10, 10, 10, 10}));
  // Volumes are equal, so only the price moves count. Average rise and fall start at 0.5 and 0.25,
  // then become (0.5 + 1.5) / 2 = 1 and 0.25 / 2 = 0.125, which gives 100 * 1 / 1.125.
  EXPECT_THAT(Watch("MFLOI(ABC,2)").Read("MFLOI", {2, 3}), AreNear({kAbsent, 800.0 / 9}));
  // This is the tenth bar, the first with a full window. The nine before it hold 93.5 * 100 = 9350
  // in price times volume, and this one 20 * 1100 = 22000.
  Publish(9, {{20, 20, 20, 20, 1100}});
  EXPECT_THAT(Watch({"VWAP(ABC)", MakeOperator<OpVWAP>}).Read("VWAP", {8, 9}),
              AreNear({kAbsent, (9350 + 22000) / 2000.0}));
}

TEST_F(VolumeStudiesTest, IDAYFillsInZerosFromFarBack) {
  const Study iday = Watch("IDAY(ABC)");
  Publish(0, BarsAt({1, kAbsent, 1}));
  EXPECT_THAT(iday.Read("IDayVolume", {-1, 3}), AreNear({0, 100, 0, 100, kAbsent}));
  // The zeros reach back to bar -800 and no further.
  EXPECT_THAT(iday.Read("IDayVolume", {-801, -800}), AreNear({kAbsent, 0}));
  EXPECT_EQ(iday.set().GetPriceType(0), kPriceTypeInteger);
}

TEST_F(VolumeStudiesTest, OptionVolumeSumsTheCompanionsListOnTheTick) {
  const std::string list = host_folder.Write("list.SYM", "ABC\n");
  // Mixes line ends, letter case, spaces and remarks on purpose. The "abc" ahead of any heading
  // counts as a call, so with the one under #CALLS the calls come to twice ABC's volume and the
  // puts to once.
  host_folder.Write("list.syn", "abc\r\n#puts and more\r\n ABC ,a remark\r\n\r\n#CALLS\r\nABC");
  const Study volume = Watch(Call("OPTVOL(ABC," + list + ")"));
  Publish(0, kBars);
  // Bars alone do not fill the study; its sums appear with the tick that follows.
  EXPECT_EQ(volume.At("VolDailyPuts", 1), kAbsent);
  TickAfter(0);
  EXPECT_THAT(volume.Read("VolDailyPuts", {-1, 1}), AreNear({0, 100, 200}));
  EXPECT_THAT(volume.Read("VolDailyCalls", {-1, 1}), AreNear({0, 200, 400}));
  EXPECT_TRUE(Refuses(Call("OPTVOL(ABC," + host_folder.Write("empty", "#PUTS\n") + ")")));
  EXPECT_TRUE(Refuses(Call("OPTVOL(ABC," + host_folder.PathOf("missing") + ")")));
}

TEST_F(VolumeStudiesTest, DescribeThemselves) {
  // An entry that stops short leaves the remaining members of Description at their defaults.
  const std::pair<Call, Description> cases[] = {
      {"OBV(ABC)", {"On Balance Volume (ABC)", "OBV(ABC)", {"OBV"}, {"OBV"}, 0, kPriceTypeThousands}},
      {"ADI(ABC)",
       {"Accumulation Distribution Index (ADI) (ABC)", "ADI(ABC)", {"ADI"}, {"ADI"}, 0, kPriceTypeThousands}},
      {"MFLOI(ABC,4)", {"MFLOI (ABC) Len:4", "MFLOI(ABC,4)", {"MFLOI(4)"}, {"MFLOI", "HAVG", "LAVG"}, 4, 12}},
      {"IDAY(ABC)", {"Iday (ABC)", "IDAY(ABC)", {"IDAY(ABC)"}, {"IDayVolume"}, 0, 0, true}},
      {{"VWAP(ABC)", MakeOperator<OpVWAP>},
       {"Volume-Weighted Moving Average", "VWAP(ABC)", {"VWAP"}, {"VWAP"}, 10, 15, true}},
      {{"VOLAEVM(ABC,5)", MakeOperator<OpVOLA>},
       {"Volatility (ABC) Len:5", "VOLAEVM(ABC,5)", {"VOLA(5)"}, {"VOLAEVM", "HAVG", "LAVG"}, 5, 12}},
  };
  for (const auto& [call, description] : cases) EXPECT_EQ(Describe(call), description);
}

TEST_F(BandsTest, TheDirectionalIndexContinuesFromZero) {
  const Study movement = Watch("ADX(ABC,1,2)");
  // Three equal bars have no movement either way, so the index is 0. The last bar only moves up,
  // which is 100, and (0 + 100) / 2 = 50; a study that took 0 for "not started" would give 100.
  Publish(0, std::vector<Bar>(3, {9, 10, 8, 9, 1}));
  Publish(3, {{9, 11, 8, 9, 1}});
  EXPECT_THAT(movement.Read("ADX", {1, 3}), AreNear({kAbsent, 0, 50}));
}

TEST_F(BandsTest, KeltnerChannelsAroundVolumesAreCounts) {
  Publish(0, kBars);
  EXPECT_EQ(Watch("KE(ABC,Volume,2,0,2)").set().GetPriceType(0), kPriceTypeThousands);
}

TEST_F(BandsTest, DescribeThemselves) {
  const std::vector<std::string> bands = {"Basis", "Upper", "Lower"};
  const std::pair<Call, Description> cases[] = {
      {"BB(ABC,Close,5,2.5)",
       {"Bollinger Bands (ABC) Len:5, StdDev:2.5", "BB(ABC,Close,5,2.5)", {"BB(5,2.5)"}, bands, 5, 15}},
      {"PRC(ABC,6,1)",
       {"Price Range Channels (ABC) Len:6, Off:1", "PRC(ABC,6,1)", {"PRC(6,1)"}, {"Mid", "Upper", "Lower"}, 7, 15}},
      {"CHOP(ABC,8)",
       {"Choppiness (ABC) Len:8", "CHOP(ABC,8)", {"CHOP(8)"}, {"TR", "TrueHigh", "TrueLow", "Chop"}, 8, 13}},
      {"CCI(ABC,AvgHLC,9)", {"CCI (ABC) Len:9", "CCI(ABC,AvgHLC,9)", {"CCI(9)"}, {"CCI", "SMATP"}, 9, 14}},
      {"ADX(ABC,7,5)", {"ADX (ABC) 7 5", "ADX(ABC,7,5)", {"ADX", "+DI", "-DI"}, {"ADX", "+DI", "-DI", "TR"}, 13, 12}},
      {"ATR(ABC,14)", {"ATR (ABC) Len:14, Off:0", "ATR(ABC,14,0)", {"ATR(14)"}, {"ATR"}, 29, 15, true}},
      // Its average true range looks back further than it does itself.
      {"KE(ABC,Close,20,7,1.5,1)",
       {"Keltner Channels (ABC) Len:20, MaType:Exp", "KE(ABC,Close,20,7,1.5,1)", {"KE (20 Exp)"}, bands, 61, 15}},
  };
  for (const auto& [call, description] : cases) EXPECT_EQ(Describe(call), description);
}

TEST_F(BandsTest, RefusesIncompleteAndImpossibleCalls) {
  // Mixes missing arguments, as in ADX(ABC,14) without its second length, with an unknown field
  // (Clos), lengths of 0 and a study nested in OBV.
  for (const char* call : {"BB(ABC,Close)", "BB(ABC,Clos,20,2)", "ATR(ABC,0)", "ADX(ABC,14)", "KE(ABC,Close,20,0)",
                           "PRC(ABC,0)", "FTC(ABC,100,0,50)", "MFLOI(ABC)", "CCI(ABC,Close)", "OBV(OBV(ABC))"}) {
    EXPECT_TRUE(Refuses(call)) << call;
  }
}

// Includes offsets both ways and the shortest lengths, as in ADX(ABC,1,1), where a window is a
// single bar.
const Call kCalls[] = {
    "BB(ABC,Close,5,2)",
    "ATR(ABC,5)",
    "ATR(ABC,5,-2)",
    "ADX(ABC,4,3)",
    "ADX(ABC,1,1)",
    "CHOP(ABC,5)",
    "KE(ABC,Close,5,0,1.5)",
    "KE(ABC,High,5,0,2,1)",
    "PRC(ABC,5,2)",
    "PRC(ABC,5,-3)",
    "CCI(ABC,AvgHLC,5)",
    "OBV(ABC)",
    "ADI(ABC)",
    "MFLOI(ABC,4)",
    {"VWAP(ABC)", MakeOperator<OpVWAP>},
    {"VOLAEVM(ABC,5)", MakeOperator<OpVOLA>},
};
INSTANTIATE_TEST_SUITE_P(BandsAndVolume, FedLiveTest, testing::ValuesIn(kCalls));

}  // namespace
}  // namespace velmora
