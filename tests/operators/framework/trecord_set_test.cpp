#include <limits>
#include <string>
#include <utility>

#include "series_test.h"

namespace velmora {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TRecordSetTest = SeriesTest;

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

TEST_F(TRecordSetTest, EachModeAnswersAChangeInItsOwnWay) {
  using enum AutoUpdate;
  const auto changed = SinkCall::Changed;
  const struct {
    AutoUpdate mode;
    int32_t scroll;
    RecordRange change;
    Audience audience;
    SinkCalls heard;
    RecordRange window;
  } kCases[] = {
      {kFixed, 0, {-5, 7}, Audience::kAllSets, {changed(-5, 0)}, {-9, 0}},
      {kFixed, 0, {1, 7}, Audience::kAllSets, {}, {-9, 0}},
      {AutoUpdate{9}, 0, {3, 7}, Audience::kAllSets, {changed(0, 0)}, {-9, 0}},
      {kFollow, 0, {0, 2}, Audience::kAllSets, {SinkCall::Scrolled(2), changed(0, 2)}, {-7, 2}},
      {kFollow, 3, {1, 1}, Audience::kAllSets, {SinkCall::Scrolled(1), changed(1, 1)}, {-5, 4}},
      {kFollow, -5, {1, 1}, Audience::kAllSets, {changed(1, -5)}, {-14, -5}},
      {kFollow, 0, {-20, -10}, Audience::kAllSets, {}, {-9, 0}},
      {kFollow, 0, {0, 2}, Audience::kSpanningSetsOnly, {}, {-9, 0}},
      {kGrow, 0, {-12, 7}, Audience::kAllSets, {changed(-9, 7)}, {-9, 7}},
      {kSpan, 0, {-50, -40}, Audience::kSpanningSetsOnly, {changed(-50, -40)}, {-50, 0}},
      {kSpanFixedBase, 0, {1, 4}, Audience::kAllSets, {changed(1, 4)}, {-9, 4}},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(++number);
    const std::string symbol = "S" + std::to_string(number);
    DefineSymbol(symbol);
    const auto set = Watch(symbol + ",1", sink);
    set->SetAutoUpdate(c.mode);
    set->Scroll(c.scroll, false);
    Publish(c.change, c.audience);
    EXPECT_EQ(sink.Take(), c.heard);
    EXPECT_EQ(WindowOf(*set), c.window);
  }
}

TEST_F(TRecordSetTest, AsksOnlyForWhatItHasNotAskedForOrDidNotGet) {
  const auto set = Watch("ABC,1", sink);
  EXPECT_EQ(set->SetNRecs(51, true), TRecordSet::kStarted);
  Publish({-40, 0});
  set->SetNRecs(51, true);
  set->SetNRecs(54, false);
  set->Scroll(-10, true);
  EXPECT_THAT(source().asked, ElementsAre(RecordRange{-9, 0}, RecordRange{-50, 0}, RecordRange{-50, -41},
                                          RecordRange{1, 3}, RecordRange{-60, -51}));

  RecordingSink never_initialised;
  const auto other = Open("ABC,1");
  other->SetSink(&never_initialised);
  sink.Take();
  EXPECT_EQ(set->SetNRecs(5, true), TRecordSet::kServed);
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Complete()));
  Publish({0, 0});
  EXPECT_THAT(never_initialised.Take(), ElementsAre(SinkCall::Complete()));
}

// A request of days that names its end: its window shows no record after that of the end, record 0.
constexpr const char* kEndedDays = "D,&EndDate=06/18/2003";

TEST_F(TRecordSetTest, AnEmptiedWindowStaysEmptyAsRecordsArriveUntilWidenedAgain) {
  using enum AutoUpdate;
  const struct {
    const char* interval;
    AutoUpdate mode;
    bool from_end;
    bool records_first;
    RecordRange widened;  // Placed anew at the record of the end.
  } kCases[] = {
      {"1", kFollow, true, false, {-4, 0}},     {"1", kFollow, false, false, {0, 4}},
      {"1", kFollow, true, true, {-4, 0}},      {"1", kFollow, false, true, {0, 4}},
      {kEndedDays, kGrow, true, true, {-4, 0}}, {kEndedDays, kFollow, false, true, {0, 0}},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(++number);
    const auto set = Watch(RequestOfItsOwn(number, c.interval), sink, c.mode);
    OpSource& op = SourceOf(*set);
    const auto publish = [&](RecordRange range) { UnderLock([&] { op.Publish(range); }); };
    if (c.records_first) publish({-20, 0});

    set->SetNRecs(0, c.from_end);
    int32_t untouched = 77;
    EXPECT_EQ(set->GetRecRange(&untouched, &untouched), 0);
    EXPECT_EQ(untouched, 77);
    publish({1, 2});
    EXPECT_EQ(set->GetNRecs(), 0);

    set->SetNRecs(5, c.from_end);
    EXPECT_EQ(WindowOf(*set), c.widened);
  }
}

TEST_F(TRecordSetTest, LooksUpTheRecordsOfItsTimesNoMoreOftenThanItNeeds) {
  using enum AutoUpdate;
  // Init looks up the record of the anchor time, and placing an empty window that of the end. A spanning window is not
  // placed, unless the end stops it.
  const struct {
    const char* interval;
    AutoUpdate mode;
    int on_init;
  } kCases[] = {
      {"1", kFixed, 2},         {"1", kFollow, 2},
      {"1", kGrow, 2},          {"1", kSpan, 1},
      {"1", kSpanFixedBase, 1}, {kEndedDays, kFixed, 2},
      {kEndedDays, kFollow, 2}, {kEndedDays, kGrow, 2},
      {kEndedDays, kSpan, 2},   {kEndedDays, kSpanFixedBase, 2},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(++number);
    const auto set = Open(RequestOfItsOwn(number, c.interval), c.mode);
    OpSource& op = SourceOf(*set);
    const auto asks = [&] { return UnderLock([&] { return std::exchange(op.index_asks, 0); }); };
    asks();

    set->Init(10, 0);
    EXPECT_EQ(asks(), c.on_init);
    UnderLock([&] { op.Publish({-20, 0}); });
    set->SetNRecs(20, true);
    set->SetNRecs(25, false);
    set->Scroll(-3, true);
    EXPECT_EQ(asks(), 0);
    set->SetNRecs(0, true);
    set->SetNRecs(5, true);
    EXPECT_EQ(asks(), 1);
  }
}

TEST_F(TRecordSetTest, NumbersRecordsFromTheAnchorOrFromTheWindow) {
  const auto set = Open("ABC,1");
  int32_t untouched = 77;
  EXPECT_EQ(set->GetRecRange(&untouched, &untouched), 0);
  EXPECT_EQ(untouched, 77);

  const uint32_t now = set->GetETime0();
  set->Init(10, now - 4 * ETime::kMinute);
  Publish({-20, 0});
  uint32_t value = 0;
  EXPECT_EQ(WindowOf(*set), (RecordRange{-5, 4}));
  EXPECT_EQ(set->GetIndex(now, nullptr), 4);
  EXPECT_TRUE(set->GetRecDWord(0, 0, &value));
  EXPECT_EQ(static_cast<int32_t>(value), -4);

  set->SetIndexingMode(true);
  EXPECT_EQ(WindowOf(*set), (RecordRange{0, 9}));
  EXPECT_TRUE(set->GetRecDWord(0, 0, &value));
  EXPECT_EQ(static_cast<int32_t>(value), -9);
}

TEST_F(TRecordSetTest, ASinkFindsTheWindowItIsToldOf) {
  const auto set = Watch("ABC,1", sink);
  set->SetIndexingMode(true);
  std::vector<uint32_t> newest;
  sink.then = [&](TRecordSet*, SinkCall call) {
    if (call.kind == ITRecSetSink::kChanged) set->GetRecDWord(call.b, 0, &newest.emplace_back());
  };
  UnderLock([&] {
    Publish({1, 1});
    Publish({2, 2});
  });
  EXPECT_THAT(newest, ElementsAre(1, 2));
}

TEST_F(TRecordSetTest, TrimsCutTheLoadedRangeAndTheWindows) {
  const auto set = Watch("ABC,1", sink);
  Publish({-20, 0});
  UnderLock([&] { source().TrimBack(-2); });
  UnderLock([&] { source().TrimFront(-6); });
  EXPECT_EQ(source().loaded(), (RecordRange{-6, -2}));
  EXPECT_EQ(WindowOf(*set), (RecordRange{-6, -2}));
}

TEST_F(TRecordSetTest, FindsExtremes) {
  const auto set = Watch("ABC,1", sink);
  EXPECT_EQ(set->GetMaxLongInField(0), kLowest);
  EXPECT_EQ(set->GetMinLongInField(0), kHighest);
  EXPECT_EQ(set->GetMinDoubleInField(0), 0.0);

  Publish({-20, 2});
  set->SetIndexingMode(true);
  EXPECT_EQ(set->GetMaxLongInField(0), 2);
  EXPECT_EQ(set->GetMinLongInField(0), -7);
  EXPECT_DOUBLE_EQ(set->GetMaxDoubleInField(0), 0.02);
  EXPECT_DOUBLE_EQ(set->GetMinDoubleInField(0), -0.07);
  EXPECT_EQ(set->GetMaxLongInField(-30, -15, 0), -15);
  EXPECT_EQ(set->GetMinLongInField(1, 9, 0), 1);
  EXPECT_DOUBLE_EQ(set->GetMaxDoubleInField(-30, -15, 0), -0.15);
  EXPECT_DOUBLE_EQ(set->GetMinDoubleInField(kLowest, -15, 0), -0.20);
}

TEST_F(TRecordSetTest, WildArgumentsAreHarmless) {
  const auto set = Watch("ABC,1", sink);
  Publish({-9, 0});
  uint32_t value = 0;
  double real = 0;
  for (const int16_t field : {-32768, -1, 1, 32767}) {
    EXPECT_FALSE(set->GetRecDWord(0, field, &value));
    EXPECT_FALSE(set->GetRecDouble(0, field, &real));
    EXPECT_EQ(set->GetPriceType(field), 0);
  }
  EXPECT_FALSE(set->GetRecDWord(0, 0, nullptr));
  EXPECT_EQ(set->GetFieldIx(nullptr), -1);

  for (const int32_t n : {kHighest, kHighest, kLowest, kLowest, kLowest, -1, kHighest}) {
    set->SetIndexingMode(n < 0);
    set->Scroll(n, true);
    set->SetNRecs(n, n > 0);
    set->SetNRecs(n, n < 0);
    EXPECT_FALSE(set->GetRecDWord(n, 0, &value) && n != -1);
    EXPECT_EQ(set->GetNRecs() > 0, n > 0);
    Publish({0, 1});
  }
  for (const RecordRange asked : source().asked) EXPECT_LT(asked.size(), 10'000'000);
}

TEST_F(TRecordSetTest, TextsKeepToTheirBuffers) {
  DefineSymbol("LATE", 15);
  const auto set = Watch("LATE,5:2", sink);
  Publish({-15, -15});
  char text[32];
  EXPECT_TRUE(set->GetTitle(text, sizeof text));
  EXPECT_STREQ(text, "LATE Inc. {Delay15}");
  EXPECT_TRUE(set->GetRecString(0, 0, text, sizeof text));
  EXPECT_STREQ(text, FormatPrice(-15, kPriceType2Decimals).c_str());
  EXPECT_TRUE(set->GetIntervalString(text, sizeof text, false));
  EXPECT_STREQ(text, "5:2");
  const uint32_t no_permissions[16] = {};
  EXPECT_TRUE(set->GetExpr(text, sizeof text, true, no_permissions));
  EXPECT_STREQ(text, "=NYSE:LATE{D}");

  EXPECT_TRUE(set->GetTitle(text, 3));
  EXPECT_EQ(std::string(text, 4), std::string("LA\0S", 4));
  EXPECT_FALSE(set->GetTitle(nullptr, 3));
  EXPECT_FALSE(set->GetTitle(text, -1));
  EXPECT_FALSE(set->GetFieldTitle(0, text, sizeof text));
  EXPECT_STREQ(text, "");

  const auto uncuttable = Open("MA(ABC),5");
  EXPECT_TRUE(uncuttable->GetTitle(text, sizeof "Twice ABC Inc."));
  EXPECT_FALSE(uncuttable->GetTitle(text, sizeof "Twice ABC Inc." - 1));
}

TEST_F(TRecordSetTest, ChangesAndCompletionPassThroughDependentOperators) {
  const auto bars = Open("ABC,1");
  bars->Init(20, 0);
  Publish({-19, 0});
  const auto set = Watch("MA(MA(ABC)),1", sink);
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Changed(-9, 0), SinkCall::Complete()));

  manager().DeliverTick(source().tag(), {});
  double value = 0;
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Scrolled(1), SinkCall::Changed(1, 1)));
  EXPECT_TRUE(set->GetRecDouble(1, 0, &value));
  EXPECT_DOUBLE_EQ(value, 0.04);
  EXPECT_THAT(sink.Take(), IsEmpty());
}

}  // namespace
}  // namespace velmora
