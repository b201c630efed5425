/*
 * Checks on MA and EMA what indicators have in common: how arguments are read, which records a
 * change reaches, how values convert to integers, how expressions are written and how long an
 * unused indicator lives. Several tests call Take on a sink to clear it, so that the next
 * comparison sees only the calls of the latest Publish.
 */
#include "indicator_test.h"

namespace velmora {
namespace {

TEST_F(IndicatorTest, RefusesArgumentsThatAreMissingOrOutOfBounds) {
  // The bounds are one million either way and 65 characters for a field name, as the accepted call
  // below shows. 4294967306 is 2^32 + 10 and would pass as 10 if it were cut to 32 bits. A refused
  // input makes the outer call refused as well.
  const Call calls[] = {
      "MA()",
      "MA(ABC)",
      "MA(,Close,3)",
      "MA(ABC,,3)",
      "MA(ABC,Close)",
      "MA(ABC,Close,0)",
      "MA(ABC,Close,x)",
      "MA(ABC,Close,1000001)",
      "MA(ABC,Close,4294967306)",
      "MA(ABC,Close,3,-1000001)",
      "MA(MA(ABC),Close,3)",
      {"MA(ABC," + std::string(66, 'f') + ",3)"},
  };
  for (const Call& call : calls) EXPECT_TRUE(Refuses(call)) << call;
  EXPECT_FALSE(Refuses("MA(ABC," + std::string(65, 'f') + ",1000000,-1000000)"));
  // Reading a number skips the blank and the plus and stops at the point, so this is 3 and not
  // 390. The empty last argument counts as 0.
  EXPECT_EQ(Watch("MA(ABC,Close, +3.9e2,)").Expression(), "MA(ABC,Close,3,0)");
}

// The averages 2 and 4 belong to bars 1 and 2, so they appear at 3 and 4 or at -1 and 0. Bar 0
// completes no average, and its record is not announced.
TEST_F(IndicatorTest, AnOffsetMovesTheOutputsAndWhatIsAnnounced) {
  Study later = Watch("MA(ABC,Close,2,2)");
  Study earlier = Watch("MA(ABC,Close,2,-2)");
  Publish(0, BarsAt({1, 3, 5}));
  EXPECT_THAT(later.Read("MA", {2, 5}), AreNear({kAbsent, 2, 4, kAbsent}));
  EXPECT_EQ(later.sink.Take(), SinkCalls{SinkCall::Changed(3, 4)});
  EXPECT_THAT(earlier.Read("MA", {-2, 1}), AreNear({kAbsent, 2, 4, kAbsent}));
  EXPECT_EQ(earlier.sink.Take(), SinkCalls{SinkCall::Changed(-1, 0)});
}

TEST_F(IndicatorTest, AChangeReachesTheOutputsThatDependOnItAndNoOthers) {
  Study window = Watch("MA(ABC,Close,3)");
  Study recurrence = Watch("EMA(ABC,Close,3)");
  Publish(0, BarsAt({1, 2}));
  EXPECT_EQ(window.sink.Take(), SinkCalls{});

  Publish(2, BarsAt({3, 4, kAbsent, 5, 6, 7, 8}));
  window.sink.Take();
  recurrence.sink.Take();
  Publish(3, BarsAt({9}));
  Publish(8, BarsAt({9}));
  // The empty record 4 takes no place in the window. The value at 3 therefore counts in the
  // averages at 3, 5 and 6, while the recurrence carries it on to the last record.
  EXPECT_EQ(window.sink.Take(), (SinkCalls{SinkCall::Changed(3, 6), SinkCall::Changed(8, 8)}));
  EXPECT_EQ(recurrence.sink.Take(), (SinkCalls{SinkCall::Changed(3, 8), SinkCall::Changed(8, 8)}));

  // A value that disappears is a change too and has to be announced.
  Publish(8, BarsAt({kAbsent}));
  EXPECT_EQ(window.At("MA", 8), kAbsent);
  EXPECT_EQ(window.sink.Take(), SinkCalls{SinkCall::Changed(8, 8)});
}

// Integers are in thousandths: -1.2346 becomes -1235, and 0.0625, exactly 62.5, becomes 63.
// 2,147,483.648 is one thousandth too large for 32 bits. Fields 1 and -1 do not exist and are
// refused.
TEST_F(IndicatorTest, IntegersAreRoundedAwayFromZeroAndRefusedWhenTooLarge) {
  Publish(0, BarsAt({-1.2346, -0.0004, 0.0625, 2'147'483.647, 2'147'483.648}));
  const Study study = Watch("MA(ABC,Close,1)");
  const auto integer = [&](RecordIndex i, FieldIndex field = 0) {
    uint32_t value = 0;
    return study.set().GetRecDWord(i, field, &value) ? Value(static_cast<int32_t>(value)) : kAbsent;
  };
  EXPECT_EQ((Values{integer(0), integer(1), integer(2), integer(3), integer(4), integer(0, 1), integer(0, -1)}),
            (Values{-1235, 0, 63, INT32_MAX, kAbsent, kAbsent, kAbsent}));
}

TEST_F(IndicatorTest, ThePriceTypeOnlyGetsFinerAndStopsAtTenDecimals) {
  const Study study = Watch("MA(ABC,Close,1)");
  // One study goes through all pairs, so their order matters: 8 still gives 13 because 13 came
  // before it.
  for (const auto& [input, output] : {std::pair{13, 13}, {8, 13}, {14, 15}, {12, 15}, {20, 20}, {21, 20}}) {
    bars().price_type = static_cast<PriceType>(input);
    Publish(0, BarsAt({1}));
    EXPECT_EQ(study.set().GetPriceType(0), output) << input;
  }
}

TEST_F(IndicatorTest, WritesItsExpressionForItsOwnInputAndForAnother) {
  const Study study = Watch("MA(EMA(ABC,High,5),Close,3)");
  char text[64];
  ASSERT_TRUE(study.set().GetExpr(text, sizeof text, /*with_equals=*/true, nullptr));
  EXPECT_STREQ(text, "MA(EMA(=ABC,High,5,0),Close,3,0)");
  // The new input replaces the whole inner call, and its interval moves behind the outer one. An
  // input without an interval is refused.
  ASSERT_TRUE(study.set().GetNewExpr(text, sizeof text, "RSI(XYZ,9),D"));
  EXPECT_STREQ(text, "MA(RSI(XYZ,9),Close,3,0),D");
  EXPECT_FALSE(study.set().GetNewExpr(text, sizeof text, "XYZ"));
}

TEST_F(IndicatorTest, PassesTheKeysOfItsRequestOnUnlessItIsAnEMA) {
  const auto keys_of_input = [&](std::string_view request) {
    const auto set = Open(request);
    return Live(OpType::kIntraday).request().parameters();
  };
  EXPECT_THAT(keys_of_input("MA(ABC,Close,3),5,&FilterVolume=100"), testing::HasSubstr("&FilterVolume=100"));
  EXPECT_EQ(keys_of_input("EMA(XYZ,Close,3),5,&FilterVolume=100"), "");
}

// Both studies are released at once. A shared indicator would give a count of 1 here.
TEST_F(IndicatorTest, IsNotSharedAndLingersForTenSeconds) {
  Watch("MA(ABC,Close,3)");
  Watch("MA(ABC,Close,3)");
  TickAfter(9'999);
  EXPECT_EQ(manager().CountLive(OpType::kMA), 2u);
  TickAfter(1);
  EXPECT_EQ(manager().CountLive(OpType::kMA), 0u);
}

}  // namespace
}  // namespace velmora
