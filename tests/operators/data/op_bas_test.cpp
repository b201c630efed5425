/*
 * Tests OpBAS, which turns the blocks of ticks held by its input into one numbered series of
 * records. Watch opens a request, which brings an OpGivenTicks to life as the input; Place and
 * Append then change its blocks under the lock, and the test reads the records, times and texts
 * from the set and the calls from the sink. The input also notes the time spans it was asked for.
 * Since a sale has its minute as its size, the Volume column shows which tick is at which index.
 */
#include "operators/data/op_bas.h"

#include <gmock/gmock.h>

#include <string>

#include "operators/data/condition_tables.h"
#include "support/given_ticks.h"
#include "support/operator_test.h"

namespace velmora {
namespace {

using testing::ElementsAre;

// Minutes may run past the hour: 120 gives noon.
ETime AtMinute(int minute) { return ETime::FromCalendar(2003, 6, 18, 10, minute); }

// A sale at 10:`n`, of `n` shares.
TickEntry Sale(int n) {
  return {.Time = AtMinute(n).value() / ETime::kMinute,
          .PriceType = kPriceType2Decimals,
          .Flags = tick_flags::kSale,
          .Price = 1025,
          .Size = static_cast<uint32_t>(n)};
}

class OpBASTest : public OperatorTest {
 protected:
  OpBASTest() {
    Use<OpGivenTicks>(OpType::kTraces);
    DefineSymbol("ABC");
  }

  void Watch(int records, std::string_view request = "ABC,T") {
    set = Open(request);
    set->SetSink(&sink);
    set->Init(records, 0);
  }

  // The input exists once a request has been opened, so Watch has to come first.
  OpGivenTicks& input() {
    return UnderLock([&]() -> OpGivenTicks& { return Live<OpGivenTicks>(OpType::kTraces); });
  }
  void Place(RecordIndex first, const std::vector<OpGivenTicks::Ticks>& blocks,
             OpGivenTicks::Update update = OpGivenTicks::kNewBlock) {
    UnderLock([&] { input().Place(first, blocks, update); });
  }
  void Append(const TickEntry& tick) {
    UnderLock([&] { input().Append(tick); });
  }

  // 0 for a record that does not exist.
  std::vector<uint32_t> Sizes(RecordRange range) {
    // emplace_back adds a zero and GetRecDWord writes over it, so a record without a value stays
    // 0.
    std::vector<uint32_t> sizes;
    for (const RecordIndex i : range) set->GetRecDWord(i, set->GetFieldIx("Volume"), &sizes.emplace_back());
    return sizes;
  }
  std::string Text(RecordIndex index, const char* field) {
    char text[64];
    return set->GetRecString(index, set->GetFieldIx(field), text, sizeof text) ? text : "none";
  }

  RecordingSink sink;
  std::unique_ptr<TRecordSet> set;
};

TEST_F(OpBASTest, NumbersTheTicksOfAllBlocksBackFromTheNewest) {
  Watch(5);
  // The index here counts blocks, not ticks. The five ticks of blocks -3 to 0 are numbered across
  // their borders, past the empty blocks, so 8 is at 0 and 4 at -4.
  Place(-3, {{Sale(4), Sale(5), Sale(6)}, {}, {Sale(7), Sale(8)}, {}});
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Changed(-4, 0)));
  EXPECT_THAT(Sizes({-5, 1}), ElementsAre(0, 4, 5, 6, 7, 8, 0));

  Append(Sale(9));
  Append(Sale(10));
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Scrolled(1), SinkCall::Changed(1, 1), SinkCall::Scrolled(1),
                                       SinkCall::Changed(2, 2)));
  // Widens the window to -7..2 while its end stays at 2. Otherwise the three older ticks below
  // would fall outside it and not be reported.
  set->SetNRecs(10, /*from_end=*/true);
  Place(-5, {{Sale(1)}, {Sale(2), Sale(3)}});
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Changed(-7, -5)));
  EXPECT_THAT(Sizes({-7, 2}), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

TEST_F(OpBASTest, TheNewestTickKeepsItsIndexWhenHistoryIsRewritten) {
  Watch(3);
  Append(Sale(3));
  Place(0, {{Sale(1), Sale(2), Sale(3)}});
  EXPECT_THAT(Sizes({-2, 1}), ElementsAre(1, 2, 3, 0));

  Append(Sale(4));
  // The newest tick was 4 at index 1. After the replacement 6 is the newest and takes index 1,
  // which puts 1 at -4, and the next tick appended gets 2.
  Place(0, {{Sale(1), Sale(2), Sale(3)}, {Sale(4), Sale(5), Sale(6)}}, OpGivenTicks::kReplaced);
  Append(Sale(7));
  EXPECT_THAT(Sizes({-5, 3}), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 0));
}

TEST_F(OpBASTest, AsksOnceForOlderHistoryWhenTheFirstFallsShort) {
  Watch(5);
  const uint32_t noon = AtMinute(120).value();
  // Taking the list empties it, so the check at the end sees just the follow-up request.
  EXPECT_THAT(std::exchange(input().asked, {}), ElementsAre(TimeSpan{ETime(noon - 60), ETime(noon)}));
  Place(0, {{Sale(1), Sale(2)}});
  // Two of the five ticks wanted are there. The second tick of the clock must not repeat the
  // request that the first one caused.
  TickAfter(1);
  TickAfter(1);
  // The moment just before the oldest tick held, 10:01. The follow-up names it as both ends of its
  // span.
  const ETime before(AtMinute(1).value() - 1);
  EXPECT_THAT(input().asked, ElementsAre(TimeSpan{before, before}));
}

TEST_F(OpBASTest, AHistoricalRequestCountsFromItsEndAndBuildsOnASharedInput) {
  const std::string request = "ABC,T,&BegDate=6/18/2003&BegTime=10:00&EndDate=6/18/2003&EndTime=10:02:00";
  Watch(2, request);
  EXPECT_THAT(input().asked, ElementsAre(TimeSpan{AtMinute(0), AtMinute(2)}));
  Place(0, {{Sale(1), Sale(2), Sale(3)}});
  // Sale 3 at 10:03 is past the end of the request, so index 0 is sale 2.
  EXPECT_THAT(Sizes({-1, 0}), ElementsAre(1, 2));

  input().pending = false;
  input().holds_all = true;
  // The new set is opened before the assignment releases the old one, so the input stays alive and
  // is shared. It holds everything already, and Init is served at once.
  set = Open(request);
  EXPECT_EQ(set->Init(2, 0), TRecordSet::kServed);
  EXPECT_THAT(Sizes({-1, 0}), ElementsAre(1, 2));
}

TEST_F(OpBASTest, AHistoricalRequestIgnoresTheOtherTimesThatASharedInputHolds) {
  Watch(2, "ABC,T,&BegDate=6/18/2003&BegTime=10:20&EndDate=6/18/2003&EndTime=10:21:00");
  Place(0, {{Sale(20), Sale(21)}});
  UnderLock([&] { input().Finish(); });
  input().asked.clear();

  // Moved aside, not released: Watch assigns to `set`, and the first request must go on holding
  // the shared input.
  const auto later = std::move(set);
  Watch(2, "ABC,T,&BegDate=6/18/2003&BegTime=10:00&EndDate=6/18/2003&EndTime=10:02:00");
  EXPECT_THAT(input().asked, testing::Contains(TimeSpan{AtMinute(0), AtMinute(2)}));
  // These ticks and the older 10:20 block lie after 10:02, so the numbering must skip them and put
  // sale 2 at index 0.
  Place(-1, {{Sale(10), Sale(11)}});
  Place(-3, {{Sale(1), Sale(2), Sale(3)}, {}});
  UnderLock([&] { input().Finish(); });
  EXPECT_THAT(Sizes({-1, 0}), ElementsAre(1, 2));

  // The replacement has no tick within 10:00 to 10:02, and what the request already shows must
  // stay.
  Place(0, {{Sale(20), Sale(21), Sale(22)}}, OpGivenTicks::kReplaced);
  EXPECT_THAT(Sizes({-1, 0}), ElementsAre(1, 2));
}

TEST_F(OpBASTest, ConvertsBetweenTimesAndIndexes) {
  Watch(4);
  Place(-1, {{Sale(1), Sale(3)}, {Sale(3), Sale(5)}});
  // The ticks are at 10:01, 10:03, 10:03 and 10:05, indexes -3 to 0, and the entries are for 10:00
  // to 10:06. A time that two ticks share gives the first, -2, and a time between ticks the last
  // one before it, so 10:04 gives -1. Before the oldest tick the answer is inexact, but after the
  // newest it counts as exact.
  const TimeIndex expected[] = {{-3, true}, {-3, false}, {-3, true}, {-2, false}, {-1, true}, {0, false}, {0, false}};
  for (int minute = 0; const TimeIndex& want : expected) {
    TimeIndex found;
    found.index = set->GetIndex(AtMinute(minute++).value(), &found.inexact);
    EXPECT_EQ(found, want) << minute - 1;
  }
  // Past either end a record counts as half a minute: -5 is two before 10:01, which gives 10:00,
  // and 4 is four after 10:05, which gives 10:07.
  for (const auto& [index, minute] : {std::pair{-5, 0}, {-1, 3}, {4, 7}}) {
    uint32_t time = 0;
    EXPECT_TRUE(set->GetETime(index, 1, &time));
    EXPECT_EQ(time, AtMinute(minute).value());
  }
}

// The words for a flag depend on the flags beside it: 0x4000 alone is "Insert Msg", and with the
// trade flag 0x0080 it is "Inserted". A refused field reads as "none", unlike one whose text is
// empty.
TEST_F(OpBASTest, ShowsEachFieldAsText) {
  const struct {
    uint16_t flags;
    uint32_t code;  // Both the indicator and the exchange.
    const char* field;
    const char* text;
  } cases[] = {
      {0x0080, 0, "time", "06/18/03 10:07:59"},
      {0x0000, 0, "Flags", ""},
      {0x4080, 0, "Flags", "Inserted"},
      {0x4000, 0, "Flags", "Insert Msg"},
      {0x4420, 0, "Flags", "High,Cancelled"},
      {0x0C40, 0, "Flags", "Low,Filtered,Cancel Msg"},
      {0x0005, 0, "BASCodes", "Best ask"},
      {0x0002, 0, "BASCodes", "Bid"},
      {0x0080, 0, "BASCodes", "Trade"},
      {0x0480, 0, "BASCodes", ""},
      {0x0080, 0, "Indicator", ""},
      {0x0080, 72, "Indicator", "Jakarta Crossed"},
      {0x0001, 54, "Indicator", "No tick"},
      {0x0002, 55, "Indicator", ""},
      {0x0080, 1, "Exchange", "NYSE"},
      {0x0280, 0, "Size", "-7"},
      {0x0280, 0, "Price", "10.25"},
      {0x0080, 0, "Tick", "none"},
  };
  Watch(1);
  // The first tick appended gets index 0 and each later one the next, so `index` follows the rows.
  for (RecordIndex index = 0; const auto& row : cases) {
    TickEntry tick = Sale(7);
    tick.Seconds = 59;
    tick.Flags = row.flags;
    tick.Indicator = tick.Exchange = row.code;
    Append(tick);
    EXPECT_EQ(Text(index++, row.field), row.text) << row.field;
  }
  EXPECT_EQ(BidAskConditionCode(46), "news");
  EXPECT_EQ(TradeConditionCode(15), "xncl");
}

TEST_F(OpBASTest, ChartsOnlyTradesAndPricedQuotesAndNeverHandsOutAWholeTick) {
  // They end up at -2, -1 and 0. The negative price is charted, -50 with two decimals being -0.5,
  // while the filtered trade and the ask without a price have no close.
  TickEntry negative = Sale(1), filtered = Sale(2), empty_ask = Sale(3);
  negative.Price = -50;
  filtered.Flags |= 0x0800;
  empty_ask.Flags = 0x0005;
  empty_ask.Price = 0;
  Watch(3);
  Place(0, {{negative, filtered, empty_ask}});

  const int16_t close = set->GetFieldIx("close");
  double price = 0;
  EXPECT_TRUE(set->GetRecDouble(-2, close, &price));
  EXPECT_DOUBLE_EQ(price, -0.5);
  EXPECT_FALSE(set->GetRecDouble(-1, close, &price));
  EXPECT_FALSE(set->GetRecDouble(0, close, &price));
  uint32_t value = 0;
  // A tick that is kept off the chart can still be read through its other fields.
  EXPECT_TRUE(set->GetRecDWord(0, set->GetFieldIx("BASCodes"), &value));
  EXPECT_EQ(value, 4u);
  // The whole tick is refused through the record set, but inside the program GetTick returns it
  // unchanged.
  EXPECT_FALSE(set->GetRecDWord(0, set->GetFieldIx("ETrade"), &value));
  EXPECT_EQ(UnderLock([&] { return Live<OpBAS>(OpType::kBAS).GetTick(-2); }), negative);
}

}  // namespace
}  // namespace velmora
