/*
 * Checks a block of ticks from its exact archive bytes up to searches and filtered copies. Most
 * tests build a block from a list of rows, act on it and compare the rows read back with a list
 * kept beside it. The archive strings are put together from shared pieces, so that one changed
 * piece gives a variant which must be accepted or refused. Copies between blocks are judged by
 * price alone, and the overlap tests by the row number at which the other block is to be
 * continued.
 */
#include "records/tick_block.h"

#include <gtest/gtest.h>

#include <string>

#include "record_testing.h"
#include "records/minute_trade_block.h"
#include "support/scarce_memory.h"
#include "support/tick_stream.h"

namespace velmora {
namespace {

using Rows = std::vector<TickEntry>;
using Prices = std::vector<int32_t>;

constexpr TickEntry kTrade = {1000, 5, 12, 0x80, 0, 78, 500, 200};
const std::string kSeconds = "01 03 01 A0 ";
const std::string kColumnsBeforeSize =
    "01 00 E8 03 00 00 81 01   01 00 81 01 01 08 01 80   01 00 81 01 01 04 01 C0   01 00 81 01 81 01 "
    "01 00 81 01 01 07 01 9C   01 00 81 01 01 09 01 FA 00 ";
const std::string kColumns = kColumnsBeforeSize + "01 00 81 01 01 08 01 C8";
const std::string kArchive = "01 00 00 " + kSeconds + "00 00 " + kColumns;

TickBlock BlockOf(const Rows& rows) {
  TickBlock block;
  Fill(block, rows);
  return block;
}

TEST(TickBlockTest, WritesVersionOneAndReadsBothVersions) {
  EXPECT_EQ(ArchiveOf(TickBlock()), FromHex("01 00 00 81 00  00 00  00 00  00 00 00 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(ArchiveOf(BlockOf({kTrade})), FromHex(kArchive));
  EXPECT_EQ(BlockOf({kTrade}).GetByteSize(true), 5u + 10 + 11 + 11 + 10 + 11 + 12 + 11);
  // Version 2 leaves out the part that version 1 has between the seconds and the columns. The last
  // variant fills that part, and the second sets the two bytes after the version; neither may
  // change the rows that are read.
  for (const std::string& archive :
       {kArchive, "02 FF FF " + kSeconds + kColumns, "01 00 00 " + kSeconds + "01 00 07 00 00 00 81 09 " + kColumns}) {
    TickBlock block;
    EXPECT_TRUE(ReadInto(block, FromHex(archive)));
    EXPECT_EQ(EntriesOf(block), Rows{kTrade});
  }
}

TEST(TickBlockTest, ACutOrInconsistentArchiveLeavesItEmpty) {
  std::vector<Bytes> archives = {FromHex("03 00 00 " + kSeconds + kColumns), FromHex("02 00 00 81 02 " + kColumns),
                                 FromHex("02 00 00 " + kSeconds + kColumnsBeforeSize + "01 00 81 02 81 01")};
  // The byte is removed before the first push, so this adds every shorter prefix, down to the
  // empty archive, but not the full one.
  for (Bytes cut = FromHex(kArchive); !cut.empty(); archives.push_back(cut)) cut.pop_back();
  for (const Bytes& archive : archives) {
    // The block starts with a row, so a count of 0 shows that the failed read cleared it.
    TickBlock block = BlockOf({kTrade});
    EXPECT_FALSE(ReadInto(block, archive));
    EXPECT_EQ(block.GetCount(), 0);
  }
}

TEST(TickBlockTest, KeepsALongStreamThroughRewritesAndItsArchive) {
  Rows rows = MakeTickStream(10000);
  TickBlock block = BlockOf(rows);
  for (int32_t row = 0; row < block.GetCount(); row += 3) {
    // The expected row is changed inside the same call that rewrites the block, so both stay in
    // step.
    ASSERT_TRUE(block.SetPrice(row, rows[row].Price /= 10) && block.SetPriceType(row, rows[row].PriceType = 11) &&
                block.SetFlags(row, rows[row].Flags |= 0x8000));
  }
  TickBlock copy;
  ASSERT_TRUE(ReadInto(copy, ArchiveOf(block)));
  EXPECT_EQ(EntriesOf(copy), rows);
  EXPECT_TRUE(block.CheckAgainst(copy));
  ASSERT_TRUE(copy.SetEntry(kTrade, 7));
  EXPECT_FALSE(block.CheckAgainst(copy));
}

TEST(TickBlockTest, AnAppendThatFindsNoMemoryLeavesNoTrace) {
  const Rows rows = MakeTickStream(3000);
  TickBlock block;
  int refused = 0;
  for (const TickEntry& tick : rows) {
    // Memory is scarce only until the lambda returns. The round trip and the second Append below
    // therefore run with normal memory.
    const auto append_without_memory = [&] {
      const ScarceMemory scarce;
      return block.Append(tick);
    };
    if (append_without_memory() != RecordBlock::kNoRow) continue;
    ++refused;
    TickBlock copy;
    // A refused Append that had reached only some of the columns would leave them with different
    // lengths, and the archive would not read back.
    ASSERT_TRUE(ReadInto(copy, ArchiveOf(block)));
    ASSERT_NE(block.Append(tick), RecordBlock::kNoRow);
  }
  EXPECT_GT(refused, 10);
  EXPECT_EQ(EntriesOf(block), rows);
}

TEST(TickBlockTest, RowsThatDoNotExistReadAsZeroAndCannotBeSet) {
  TickBlock block = BlockOf({kTrade});
  EXPECT_EQ(block.GetEntry(1), TickEntry());
  EXPECT_EQ(block.GetEntry(-1), TickEntry());
  EXPECT_FALSE(block.SetPrice(1, 5));
  EXPECT_FALSE(block.SetEntry(kTrade, 2));
  EXPECT_EQ(ArchiveOf(block), FromHex(kArchive));
  EXPECT_EQ(TickBlock().GetLastTime(), ETime());
}

TEST(TickBlockTest, OffersPartsOfARow) {
  const TickBlock block = BlockOf({kTrade, {.Time = 1001, .Flags = 2, .Indicator = 0x1234, .Price = 9}});
  TickEntry entry = {.Seconds = 33, .Exchange = 1};
  // Row 1 has no trade flag: the answer is false and only Flags is written. For row 0 the trade's
  // fields are filled in, but Seconds and Exchange keep the caller's 33 and 1.
  EXPECT_FALSE(block.GetTrade(entry, 1));
  EXPECT_EQ(entry, (TickEntry{.Seconds = 33, .Flags = 2, .Exchange = 1}));
  EXPECT_TRUE(block.GetTrade(entry, 0));
  EXPECT_EQ(entry, (TickEntry{1000, 33, 12, 0x80, 0, 1, 500, 200}));
  EXPECT_EQ(block.GetIndicator(1), 0x34);
  // ETime counts steps of two seconds: minute 1000, second 5 gives 1000 * 30 + 5 / 2 = 30002.
  EXPECT_EQ(block.GetFirstTime(), ETime(30002));
  EXPECT_EQ(block.GetLastTime(), ETime(30030));
}

TEST(TickBlockTest, FindsRowsByTime) {
  const TickBlock block = BlockOf({{10, 0}, {10, 30}, {10, 30}, {10, 30}, {11, 0}});
  EXPECT_EQ(block.FindTime(9, 59), -1);
  EXPECT_EQ(block.FindTime(10, 0), 0);
  // Without an exact match the answer is the next later row, or the row count past the end; a time
  // before the first row gives -1.
  EXPECT_EQ(block.FindTime(10, 10), 1);
  EXPECT_EQ(block.FindTime(10, 30), 2);
  // Rows 1 to 3 share this time and FindTime answers the middle one. A caller that needs an end of
  // the run has to use FindTimeEdge.
  EXPECT_EQ(block.FindTime(10, 40), 4);
  EXPECT_EQ(block.FindTime(11, 1), 5);
  EXPECT_EQ(block.FindTimeEdge(10, 30, true), 1);
  EXPECT_EQ(block.FindTimeEdge(10, 30, false), 3);
  EXPECT_EQ(TickBlock().FindTime(10, 0), 0);
}

// Names the appended rows by their prices. AppendRange has to report success even when no row
// qualifies.
Prices AppendedPrices(const RecordBlock& source, int32_t first, int32_t last, const TraceFilter* filter = nullptr) {
  TickBlock block;
  EXPECT_TRUE(block.AppendRange(source, first, last, filter));
  Prices prices;
  for (const TickEntry& entry : EntriesOf(block)) prices.push_back(entry.Price);
  return prices;
}

// Each price occurs once and so identifies its row. With price type 12 a price of 1000 counts as
// 10, which puts 999 and 2001 just outside a range of 10 to 20.
const Rows kMixedRows = {{1, 0, 12, 0x02, 0, 'N', 999, 100},
                         {1, 0, 12, 0x01, 0, 'Q', 1000, 200},
                         {1, 0, 12, 0x80, 0, 'N', 1500, 300},
                         {1, 0, 12, 0x00, 0, 'P', 2000, 400},
                         {1, 0, 12, 0x03, 0, 'N', 2001, 500}};

TEST(TickBlockTest, AppendsOnlyRowsThatExist) {
  const TickBlock source = BlockOf(kMixedRows);
  EXPECT_EQ(AppendedPrices(source, 1, 2), (Prices{1000, 1500}));
  EXPECT_EQ(AppendedPrices(source, 3, 99), (Prices{2000, 2001}));
  // A negative first row is clipped to 0, while -1 as the last row, as in the next line, means the
  // end of the source.
  EXPECT_EQ(AppendedPrices(source, -5, 0), Prices{999});
  EXPECT_EQ(AppendedPrices(source, 9, -1), Prices());
}

TEST(TickBlockTest, AppendsWhatTheFilterAccepts) {
  const std::pair<TraceFilter, Prices> cases[] = {
      {{.kind_filter_on = 1, .bid = 1}, {999, 2001}},
      {{.kind_filter_on = 1, .ask = 1}, {1000, 2001}},
      {{.kind_filter_on = 1, .trade = 1}, {1500, 2001}},
      {{.kind_filter_on = 1, .info = 1}, {2000, 2001}},
      {{.min_size = 400}, {2000, 2001}},
      {{.exchanges = {'P', 'Q'}, .exchange_count = 2}, {1000, 2000}},
      {{.price_filter_on = 1, .min_price = 10, .max_price = 20}, {1000, 1500, 2000}},
      {{.exchanges = {'N'}, .price_filter_on = 1, .min_price = 10, .max_price = 20, .exchange_count = 1}, {1500}},
  };
  // The row with flags 0x03 passes all four kind filters. Limits are inclusive, and an exchange
  // list and a price range must both be met here: of the 'N' rows 999, 1500 and 2001 only 1500
  // remains.
  for (const auto& [filter, prices] : cases) EXPECT_EQ(AppendedPrices(BlockOf(kMixedRows), 0, -1, &filter), prices);
}

TEST(TickBlockTest, RowByRowAnExchangeListOverridesThePriceRange) {
  struct RowWiseBlock : TickBlock {
    bool CanCopyColumns() const override { return false; }
  } source;
  Fill(source, kMixedRows);
  // No row has a price of at most 1, yet all 'N' rows come through. When the source cannot copy
  // columns, the exchange list alone decides.
  const TraceFilter filter = {.exchanges = {'N'}, .price_filter_on = 1, .max_price = 1, .exchange_count = 1};
  EXPECT_EQ(AppendedPrices(source, 0, -1, &filter), (Prices{999, 1500, 2001}));
}

TEST(TickBlockTest, AppendsTheRowsOfAMinuteBlock) {
  MinuteTradeBlock minutes;
  Fill(minutes, {kTrade});
  TickBlock block;
  ASSERT_TRUE(block.AppendRange(minutes));
  // The second 5 and the exchange 78 of kTrade do not survive in a minute block and come back as
  // 0.
  EXPECT_EQ(EntriesOf(block), (Rows{{1000, 0, 12, 0x80, 0, 0, 500, 200}}));
}

TEST(TickBlockTest, FiltersAMinuteBlockByExchangeAndPriceTogether) {
  MinuteTradeBlock minutes;
  Fill(minutes, {{1, 0, 12, 0x80, 0, 0, 999, 100}, {1, 0, 12, 0x80, 0, 0, 1500, 100}});
  // Rows of a minute block have exchange 0, so the list accepts both; 999 can be dropped only by
  // the price range.
  const TraceFilter filter = {
      .exchanges = {0}, .price_filter_on = 1, .min_price = 10, .max_price = 20, .exchange_count = 1};
  EXPECT_EQ(AppendedPrices(minutes, 0, -1, &filter), Prices{1500});
}

TickEntry At(uint8_t second, int32_t price, uint16_t flags = 0x80) {
  return {.Time = 1, .Seconds = second, .Flags = flags, .Price = price};
}

TEST(TickBlockTest, FindsWhereAnOverlappingBlockEndsAndBegins) {
  const TickBlock block = BlockOf({At(0, 1), At(10, 2), At(11, 3), At(12, 2), At(20, 4), At(30, 5)});
  // A match needs the same price and a time at most three seconds away; flags may differ. The
  // answer is the row after the match: second 10 matches row 1, giving 2, although row 3 has the
  // same price two seconds later.
  EXPECT_EQ(block.FindResumeAfter(BlockOf({At(10, 2, 0x880)})), 2) << "the same second beats a near one";
  EXPECT_EQ(block.FindResumeAfter(BlockOf({At(11, 2)})), 4) << "a later near match beats an earlier one";
  // The search goes back from the other block's last row. 99 matches nothing, then price 3 at
  // second 14 matches row 2 at second 11.
  EXPECT_EQ(block.FindResumeAfter(BlockOf({At(14, 3), At(21, 99)})), 3) << "an earlier row matches";
  EXPECT_EQ(block.FindResumeAfter(BlockOf({At(15, 3)})), -1) << "too far off";
  EXPECT_EQ(block.FindResumeAfter(BlockOf({At(30, 5)})), -1) << "nothing follows";
  EXPECT_EQ(block.FindResumeAfter(BlockOf(Rows(5, At(20, 99)))), 5) << "after five misses the time decides";
  // This direction starts at the other block's first row: 99 fails, price 4 at second 19 matches
  // row 4, and the row before it is 3.
  EXPECT_EQ(block.FindResumeBefore(BlockOf({At(18, 99), At(19, 4), At(30, 5)})), 3);
  EXPECT_EQ(TickBlock().FindResumeBefore(block), -1);
}

}  // namespace
}  // namespace velmora
