/*
 * Checks the block that thins trades to those that shape the bar of a minute. Open, high, low and
 * close are kept as rows, and the volume goes to the last of them while the others have size 0.
 * AddTrades builds such a block from ticks. AppendRange joins another block and merges rows of a
 * minute that both share, so that pieces give the same bars as the whole stream.
 */
#include "records/minute_trade_block.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "record_testing.h"
#include "records/tick_block.h"
#include "support/tick_stream.h"

namespace velmora {
namespace {

using Rows = std::vector<TickEntry>;

TickEntry Trade(int32_t price, uint32_t size, uint32_t minute = 100) {
  return {.Time = minute, .PriceType = 12, .Flags = tick_flags::kSale, .Price = price, .Size = size};
}

TickEntry Flagged(int32_t price, uint32_t size) {
  TickEntry trade = Trade(price, size);
  trade.Flags |= tick_flags::kKeepIndividually;
  return trade;
}

MinuteTradeBlock Decimated(const Rows& rows, uint32_t minutes_per_bucket = 1, bool real_sizes = false) {
  TickBlock ticks;
  Fill(ticks, rows);
  MinuteTradeBlock block;
  const int32_t end = block.AddTrades(ticks, -1, minutes_per_bucket, -1, real_sizes);
  EXPECT_EQ(end, block.GetCount());
  return block;
}

TEST(MinuteTradeBlockTest, ReadsAndWritesItsArchive) {
  Bytes archive = FromHex(
      "01 00 00   01 00 64 00 00 00 81 01   01 00 81 01 01 08 01 80   01 00 81 01 01 04 01 C0 "
      "01 00 81 01 01 03 01 A0   01 00 81 01 01 02 01 C0");
  EXPECT_EQ(ArchiveOf(Decimated({Trade(5, 3)})), archive);

  MinuteTradeBlock block;
  archive[0] = 9;
  ASSERT_TRUE(ReadInto(block, archive));
  EXPECT_EQ(EntriesOf(block), Rows{Trade(5, 3)});
  archive[10] = 2;  // The count of the minutes.
  EXPECT_FALSE(ReadInto(block, archive));
  EXPECT_EQ(block.GetCount(), 0);
}

TEST(MinuteTradeBlockTest, KeepsTheTradesThatShapeTheBar) {
  const TickEntry bid = {.Time = 101, .Flags = tick_flags::kBid, .Price = 99, .Size = 7};
  // In the first case the first 11 shapes nothing and the second 12 makes no new high; the last 11
  // closes and takes the volume, 6. A size of 0 counts as 1. Flagged trades stay as rows, but
  // their size is left out: 1 + 2 gives 3.
  const std::pair<Rows, Rows> cases[] = {
      {{Trade(10, 1), Trade(11, 1), Trade(12, 1), Trade(9, 1), Trade(12, 1), Trade(11, 1)},
       {Trade(10, 0), Trade(12, 0), Trade(9, 0), Trade(11, 6)}},
      {{Trade(10, 1), Trade(12, 2), Trade(12, 4)}, {Trade(10, 0), Trade(12, 7)}},
      {{Trade(10, 1), Trade(-8, 2), Trade(10, 4)}, {Trade(10, 0), Trade(-8, 0), Trade(10, 7)}},
      {{Trade(10, 1), bid, Trade(10, 2)}, {Trade(10, 3)}},
      {{Trade(10, 0), Trade(10, 0)}, {Trade(10, 2)}},
      {{Trade(10, 1), Flagged(50, 9), Trade(11, 2)}, {Trade(10, 0), Flagged(50, 0), Trade(11, 3)}},
      {{Flagged(50, 9), Flagged(51, 9)}, {Flagged(50, 0), Flagged(51, 0)}},
  };
  for (const auto& [ticks, kept] : cases) EXPECT_EQ(EntriesOf(Decimated(ticks)), kept);
  EXPECT_EQ(EntriesOf(Decimated({Trade(10, 0), Trade(10, 0)}, 1, true)), Rows{Trade(10, 0)});
  // Minutes 100 and 104 fall in one bucket of five, which bears the time 100; 105 opens the next.
  EXPECT_EQ(EntriesOf(Decimated({Trade(10, 1, 100), Trade(10, 2, 104), Trade(10, 4, 105)}, 5)),
            (Rows{Trade(10, 3, 100), Trade(10, 4, 105)}));
}

TEST(MinuteTradeBlockTest, AJoinedMinuteThatShrinksLeavesNoOldRows) {
  MinuteTradeBlock block = Decimated({Trade(10, 100), Trade(12, 100), Trade(9, 100), Trade(11, 100)});
  // 13 is both the new high and the close, so 12 and 11 go and four rows become three. Volume 400
  // + 100 lands on the 13.
  ASSERT_TRUE(block.AppendRange(Decimated({Trade(13, 100)})));
  EXPECT_EQ(EntriesOf(block), (Rows{Trade(10, 0), Trade(9, 0), Trade(13, 500)}));
}

TEST(MinuteTradeBlockTest, AJoinStopsAtTheEndOfTheRange) {
  MinuteTradeBlock block = Decimated({Trade(10, 100)});
  // The range includes row 0 and ends there. That row has size 0, as its volume is on the 12, and
  // a join adds it as it is, so the volume stays 100.
  ASSERT_TRUE(block.AppendRange(Decimated({Trade(11, 1), Trade(12, 1)}), 0, 0));
  EXPECT_EQ(EntriesOf(block), (Rows{Trade(10, 0), Trade(11, 100)}));
}

// Open, high, low, close and volume by minute.
std::map<uint32_t, std::array<int64_t, 5>> BarsOf(const Rows& rows) {
  std::map<uint32_t, std::array<int64_t, 5>> bars;
  for (const TickEntry& row : rows) {
    if (!row.IsTrade()) continue;
    const int64_t price = row.Price;
    // insert leaves an existing bar alone, so bar[0] keeps the first price. A new bar starts with
    // volume 0 because the next line adds the first trade too.
    auto& bar = bars.insert({row.Time, {price, price, price, price, 0}}).first->second;
    bar = {bar[0], std::max(bar[1], price), std::min(bar[2], price), price, bar[4] + row.Size};
  }
  return bars;
}

TEST(MinuteTradeBlockTest, JoinedInPiecesItGivesTheBarsOfTheWholeStream) {
  constexpr int kPiece = 50;
  const Rows ticks = MakeTickStream(200 * kPiece);
  MinuteTradeBlock block;
  for (auto piece = ticks.begin(); piece != ticks.end(); piece += kPiece) {
    ASSERT_TRUE(block.AppendRange(Decimated({piece, piece + kPiece})));
  }
  EXPECT_EQ(BarsOf(EntriesOf(block)), BarsOf(ticks));
  EXPECT_EQ(block.GetFirstTime(), ticks.front().GetETime());
  EXPECT_EQ(block.GetLastTime(), ticks.back().GetETime());
}

TEST(MinuteTradeBlockTest, ItsTimesCoverEveryEntryAndSurviveClear) {
  MinuteTradeBlock block;
  // The later minute comes first, so the first time cannot be taken from row 0. A minute is 30
  // units: the 20 seconds count as 10 in the last time, while GetTime gives the bare minute.
  Fill(block, {{571, 20}, {570, 0}});
  EXPECT_EQ(block.GetTime(0), ETime(571 * 30));
  block.Clear();
  EXPECT_EQ(block.GetFirstTime(), ETime(570 * 30));
  EXPECT_EQ(block.GetLastTime(), ETime(571 * 30 + 10));
}

}  // namespace
}  // namespace velmora
