/*
 * Checks the JMA, VEL and DMX indicators through a recording library, which notes the calls made
 * to it and returns simple results. TakeCalls hands over the calls as text, and the tests compare
 * them with the bars published, so they show when a series is opened, corrected, run again and
 * ended. For JMA and VEL the recorder returns running sums, from which the expected values follow.
 */
#include "indicators/vendor/op_jma.h"
#include "vendor_test.h"

namespace velmora {
namespace {

// The plain IndicatorTest fixture does not load the recording library, so these calls have nothing
// to run on and must be refused.
TEST_F(IndicatorTest, TheVendorsIndicatorsDoNotStartWithoutItsLibrary) {
  for (const Call call : {"JMA(ABC,Close,7,0)", "VEL(ABC,Close,7)", "DMX(ABC,7)"}) EXPECT_TRUE(Refuses(call)) << call;
}

TEST_F(VendorTest, JMAKeepsItsSeriesOpenForLiveBarsAndRestartsItForOlderOnes) {
  {
    const Study jma = Watch("JMA(ABC,Close,7,50)");
    Publish(0, BarsAt({1, kAbsent, 2}));
    EXPECT_EQ(TakeCalls(), "JMA new 1 7 0 0 0;JMA 2 7 0 0 0;");
    Publish(2, BarsAt({20}));
    Publish(3, BarsAt({3}));
    // Bar 2 was the newest, so its new value goes in with the last number at 1, which corrects the
    // previous step instead of adding one. The sums show it: 1 + 20 = 21 and 21 + 3 = 24, with the
    // old 2 gone.
    EXPECT_EQ(TakeCalls(), "JMA 20 7 0 0 1;JMA 3 7 0 0 0;");
    EXPECT_THAT(jma.Read("MA", {0, 3}), AreNear({kAbsent, kAbsent, 21, 24}));

    Publish(2, BarsAt({2}));
    // A correction reaches back one step at most, and bar 3 has followed bar 2. The series is
    // therefore ended, with the 1 in the fourth place, and fed again from bar 0.
    EXPECT_EQ(TakeCalls(), "JMA 0 0 0 1 0;JMA new 1 7 0 0 0;JMA 2 7 0 0 0;JMA 3 7 0 0 0;");
    Publish(3, BarsAt({kAbsent}));
    EXPECT_EQ(TakeCalls(), "JMA 0 0 0 1 0;JMA new 1 7 0 0 0;JMA 2 7 0 0 0;");
  }
  // Leaving the block destroys the study, which must end the series it held open.
  EXPECT_EQ(TakeCalls(), "JMA 0 0 0 1 0;");

  // The lingering indicator opens another series, which only its destructor can end.
  Publish(3, BarsAt({4}));
  EXPECT_THAT(TakeCalls(), testing::StartsWith("JMA new 1 "));
}

TEST_F(VendorTest, TheMovedJMAPassesItsOffsetOnAndRunsAWholeSeriesEachTime) {
  const Study jma = Watch({"JMA(ABC,Close,7,50,2)", MakeOperator<OpJMAOffset>});
  Publish(0, BarsAt({1}));
  TakeCalls();
  Publish(1, BarsAt({2, 3}));
  EXPECT_EQ(TakeCalls(), "JMA new 1 7 2 0 0;JMA 2 7 2 0 0;JMA 3 7 2 0 0;JMA 0 7 2 1 0;");
  // The sums 1, 3 and 6 belong to bars 0 to 2, and the offset moves them two bars on. The first
  // result is not shown, so bar 2 is empty.
  EXPECT_THAT(jma.Read("MA", {2, 4}), AreNear({kAbsent, 3, 6}));
}

TEST_F(VendorTest, VELRunsAWholeSeriesAndAnnouncesOnlyWhatChanged) {
  Study vel = Watch("VEL(ABC,Close,5,2)");
  Publish(0, BarsAt({1, 2}));
  TakeCalls();
  vel.sink.Take();
  Publish(2, BarsAt({3, kAbsent}));
  EXPECT_EQ(TakeCalls(), "VEL new 1 5 0 0;VEL 2 5 0 0;VEL 3 5 0 0;VEL 3 5 1 0;");
  // The whole series ran again, but bars 0 and 1 came out as before and bar 3 has no price, so the
  // notice names bar 2 alone. The call that ends the series repeats the last value, 3.
  EXPECT_EQ(vel.sink.Take(), SinkCalls{SinkCall::Changed(2, 2)});
  EXPECT_THAT(vel.Read("VEL", {0, 3}), AreNear({kAbsent, 3, 6, kAbsent}));
}

TEST_F(VendorTest, DMXHandsOverCompleteBarsAndStoresThreeResults) {
  const Study dmx = Watch("DMX(ABC,9)");
  Publish(0, {{0, 5, 3, 4}, {.high = 9, .close = 9}, {0, 8, 6, 7}});
  // Bar 1 has no low, so it is left out of the calls and has no result. The numbers passed are
  // high, low, close and length.
  EXPECT_EQ(TakeCalls(), "DMX new 5 3 4 9 0 0;DMX 8 6 7 9 0 0;");
  EXPECT_THAT(dmx.Read("DMX", {0, 2}), AreNear({kAbsent, kAbsent, 9}));
  EXPECT_EQ((Values{dmx.At("+DI", 2), dmx.At("-DI", 2), dmx.At("TR", 2)}), (Values{8, 6, kAbsent}));
}

TEST_F(VendorTest, RefuseWhatTheLibraryCannotTake) {
  for (const Call call : {"JMA(ABC,Close,7)", "JMA(ABC,Close,2,0)", "JMA(ABC,Close,7,101)", "JMA(ABC,Clos,7,0)",
                          "VEL(ABC,Close,0)", "DMX(ABC,2)"}) {
    EXPECT_TRUE(Refuses(call)) << call;
  }
}

TEST_F(VendorTest, DescribeThemselves) {
  // The last argument of VEL decides its title: 1 makes it a rate of change, 2 a ratio, and 9
  // leaves the plain name. DMX adds the 0 that the call left out.
  const std::pair<Call, Description> cases[] = {
      {"JMA(ABC,Close,7,-100)",
       {"Jurik JMA Moving Average (ABC) Len:7 Phase:-100",
        "JMA(ABC,Close,7,-100)",
        {"JMA(Close,7,-100)"},
        {"MA"},
        250,
        15,
        true}},
      {"JMA(ABC,Volume,50,0)",
       {"Jurik JMA Moving Average (ABC) Len:50 Phase:0",
        "JMA(ABC,Volume,50,0)",
        {"JMA(Volume,50,0)"},
        {"MA"},
        350,
        42,
        true}},
      {{"JMA(ABC,Close,7,50,2)", MakeOperator<OpJMAOffset>},
       {"Jurik JMA Moving Average (ABC) Len:7, Off:2", "JMA(ABC,Close,7,2)", {"JMA(Close,7,2)"}, {"MA"}, 32, 15, true}},
      {"VEL(ABC,Close,5,9)", {"VEL (ABC) Len:5", "VEL(ABC,Close,5,9)", {"VEL(5)"}, {"VEL"}, 5, 15}},
      {"VEL(ABC,Close,5,1)", {"Rate-Of-Change (ABC) Len:5", "VEL(ABC,Close,5,1)", {"ROC(5)"}, {"VEL"}, 5, 15}},
      {"VEL(ABC,Close,5,2)", {"VEL Ratio (ABC) Len:5", "VEL(ABC,Close,5,2)", {"VEL Ratio(5)"}, {"VEL"}, 5, 15}},
      {"DMX(ABC,9)", {"DMX (ABC) 9 0", "DMX(ABC,9,0)", {"DMX", "+DI", "-DI"}, {"DMX", "+DI", "-DI", "TR"}, 51, 12}},
  };
  for (const auto& [call, description] : cases) EXPECT_EQ(Describe(call), description);
}

class VendorFedLiveTest : public VendorTest, public testing::WithParamInterface<Call> {};

TEST_P(VendorFedLiveTest, ShowsWhatOneFullPassShows) { ExpectLiveEqualsFullPass(GetParam()); }

// The same JMA text stands here twice, since the factory given with the second makes it run as
// OpJMAOffset.
const Call kCalls[] = {
    "JMA(ABC,Close,7,0)", {"JMA(ABC,Close,7,0)", MakeOperator<OpJMAOffset>}, "VEL(ABC,Close,5)", "DMX(ABC,9)"};
INSTANTIATE_TEST_SUITE_P(Vendor, VendorFedLiveTest, testing::ValuesIn(kCalls));

}  // namespace
}  // namespace velmora
