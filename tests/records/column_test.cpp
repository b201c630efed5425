/*
 * Checks two columns of 32-bit numbers that split their rows into nodes. A DictColumn node stores
 * distinct values and an index for each row, a DeltaColumn node a base and an offset for each row.
 * Both start a new node when an outlier would widen too many rows, and archive a 16-bit node count
 * before the nodes. The typed tests run the same checks on both. ColumnRecorder logs what SetAt
 * does, and Replay rebuilds the column from the log and the row numbers.
 */
#include "records/column.h"

#include <gtest/gtest.h>

#include <limits>

#include "record_testing.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

using Values = std::vector<int32_t>;

template <typename AnyColumn>
AnyColumn ColumnOf(const Values& values) {
  AnyColumn column;
  for (const int32_t value : values) EXPECT_TRUE(column.SetAt(column.Count(), value));
  return column;
}

template <typename AnyColumn>
Values ValuesOf(const AnyColumn& column) {
  Values values;
  for (uint32_t row = 0; row < column.Count(); ++row) values.push_back(column.GetAt(row));
  return values;
}

// The number of nodes after `rows` rows that repeat the pattern, and then one more value.
template <typename AnyColumn>
int NodesAfter(const Values& pattern, size_t rows, int32_t last) {
  Values values;
  while (values.size() < rows) values.push_back(pattern[values.size() % pattern.size()]);
  values.push_back(last);
  return ArchiveOf(ColumnOf<AnyColumn>(values)).front();
}

TEST(DictColumnTest, ArchivesIndexesAndDistinctValues) {
  // Ten equal rows need no index bits: 81 0A is a count of ten zeros, then the dictionary holds
  // the 5 in three bits.
  EXPECT_EQ(ArchiveOf(ColumnOf<DictColumn>(Values(10, 5))), FromHex("01 00  81 0A  01 03 01 A0"));
  EXPECT_EQ(ArchiveOf(ColumnOf<DictColumn>({5, 5, 7})), FromHex("01 00  01 01 03 20  01 03 02 BC"));
  EXPECT_EQ(ArchiveOf(ColumnOf<DictColumn>({5, 5, 7, 1})), FromHex("01 00  01 02 04 06  01 03 03 BC 80"));
}

TEST(DictColumnTest, ARewriteReusesAnEntryThatNoOtherRowNeeds) {
  auto column = ColumnOf<DictColumn>({5, 5, 7});
  // No other row needs the 7, so 9 takes its entry; row 0 then points at it and row 1 keeps the 5.
  // The indexes stay at one bit: 1, 0, 1.
  ASSERT_TRUE(column.SetAt(2, 9) && column.SetAt(0, 9));
  EXPECT_EQ(ArchiveOf(column), FromHex("01 00  01 01 03 A0  01 04 02 59"));
}

TEST(DictColumnTest, SplitsExactlyWhenItPays) {
  // One more distinct value costs each earlier row an index bit, from none to one here and from
  // one to two below, so the split depends on the row count.
  EXPECT_EQ(NodesAfter<DictColumn>({5}, 31, 1), 1);
  EXPECT_EQ(NodesAfter<DictColumn>({5}, 32, 1), 2);
  EXPECT_EQ(NodesAfter<DictColumn>({5, 7}, 28, 1), 1);
  EXPECT_EQ(NodesAfter<DictColumn>({5, 7}, 29, 1), 2);
}

TEST(DictColumnTest, RefusesIndexesOutsideTheDictionary) {
  DictColumn column;
  EXPECT_FALSE(ReadInto(column, FromHex("01 00  01 02 01 80  01 03 02 BC")));
  EXPECT_FALSE(ReadInto(column, FromHex("01 00  81 01  81 00")));
  EXPECT_EQ(column.Count(), 0u);
}

TEST(DictColumnTest, CountsNodesUnsignedAndWritesNoMoreThanItCanCount) {
  for (const uint16_t nodes : {0x8000, 0xFFFF}) {
    ByteWriter archive;
    archive.U16(nodes);
    for (int node = 0; node < nodes; ++node) archive.U8(0x81).U8(40).U8(0x81).U8(1);
    DictColumn column;
    ASSERT_TRUE(ReadInto(column, archive.bytes()));
    EXPECT_EQ(column.Count(), 40u * nodes);
    // Forty rows are enough to split, so this value adds a node: 0x8001 still fits sixteen bits,
    // but 0x10000 does not.
    ASSERT_TRUE(column.SetAt(column.Count(), 1));
    ByteWriter out;
    EXPECT_EQ(column.Write(out), nodes < 0xFFFF);
  }
}

TEST(DictColumnTest, AnIndexThatCannotWidenFailsTheWrite) {
  auto column = ColumnOf<DictColumn>({5, 7});
  const ScarceMemory scarce;
  EXPECT_FALSE(column.SetAt(2, 1));
  EXPECT_EQ(ValuesOf(column), (Values{5, 7}));
}

TEST(DeltaColumnTest, ArchivesABaseAndOffsets) {
  EXPECT_EQ(ArchiveOf(ColumnOf<DeltaColumn>({1000, 1001, 1003})), FromHex("01 00  E8 03 00 00  01 02 03 1C"));
  // The base stays 1000, so 999 is the offset -1; the 0x40 in the first byte of the offsets marks
  // them as signed, three bits wide.
  EXPECT_EQ(ArchiveOf(ColumnOf<DeltaColumn>({1000, 1001, 1003, 999})), FromHex("01 00  E8 03 00 00  41 03 04 05 F0"));
}

TEST(DeltaColumnTest, SplitsExactlyWhenItPays) {
  EXPECT_EQ(NodesAfter<DeltaColumn>({5}, 32, 9), 1);
  EXPECT_EQ(NodesAfter<DeltaColumn>({5}, 33, 9), 2);
  EXPECT_EQ(NodesAfter<DeltaColumn>({5, 6}, 34, 9), 1);
  EXPECT_EQ(NodesAfter<DeltaColumn>({5, 6}, 35, 9), 2);
}

TEST(DeltaColumnTest, RefusesMoreRowsThanAnArchiveMayHold) {
  DeltaColumn column;
  EXPECT_FALSE(ReadInto(column, FromHex("02 00  00 00 00 00 84 00 00 00 01  00 00 00 00 81 01")));
}

template <typename AnyColumn>
class ColumnTest : public testing::Test {};
using Columns = testing::Types<DictColumn, DeltaColumn>;
TYPED_TEST_SUITE(ColumnTest, Columns);

TYPED_TEST(ColumnTest, HoldsExtremeValuesAndAnswersZeroBeyondTheEnd) {
  // From the smallest to the largest value is 0xFFFFFFFF, too far for a signed 32-bit offset.
  const Values values = {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), -1};
  const auto column = ColumnOf<TypeParam>(values);
  EXPECT_EQ(ValuesOf(column), values);
  EXPECT_EQ(column.GetAt(4), 0);
}

TYPED_TEST(ColumnTest, AValueBeyondTheCountLandsInItsRow) {
  auto column = ColumnOf<TypeParam>(Values(40, 5));
  ASSERT_TRUE(column.SetAt(50, 9));
  EXPECT_EQ(column.Count(), 51u);
  EXPECT_EQ(column.GetAt(50), 9);
  EXPECT_FALSE(column.SetAt(0xFFFFFFFF, 9));
}

TYPED_TEST(ColumnTest, BehavesLikeAVectorAndSurvivesItsArchive) {
  std::mt19937 random(4);
  TypeParam column;
  Values model;
  for (int step = 0; step < 20000; ++step) {
    const bool outlier = step > 18000 && random() % 50 == 0;
    // The values drift upwards by one in 20 steps, with a spread of 20, and outliers come late, so
    // that the column has to split.
    const int32_t value = outlier ? AnyNumber(random) : step / 20 + static_cast<int32_t>(random() % 20);
    const auto action = random() % 100;
    auto row = static_cast<uint32_t>(model.size());
    if (action < 15) row = static_cast<uint32_t>(random() % (row + 1));
    if (action < 3) {
      ASSERT_TRUE(column.Insert(row));
      model.insert(model.begin() + row, 0);
    }
    if (action == 99 && row > 20) {
      // row is lowered in the call, so the write below appends at the new end.
      column.Truncate(row -= 20);
      model.resize(row);
    }
    if (row == model.size()) model.push_back(0);
    model[row] = value;
    ASSERT_TRUE(column.SetAt(row, value));
  }
  EXPECT_EQ(ValuesOf(column), model);

  const Bytes archive = ArchiveOf(column);
  TypeParam copy;
  ASSERT_TRUE(ReadInto(copy, archive));
  EXPECT_EQ(ValuesOf(copy), model);
  EXPECT_EQ(ArchiveOf(copy), archive);
  EXPECT_GT(archive.front(), 3) << "several nodes";
}

TYPED_TEST(ColumnTest, ReplayRebuildsTheSameBytes) {
  std::mt19937 random(5);
  ColumnRecorder log;
  TypeParam recorded;
  std::vector<uint32_t> rows;
  for (int32_t step = 0; step < 2000; ++step) {
    rows.push_back(step % 10 == 9 ? static_cast<uint32_t>(random() % recorded.Count()) : recorded.Count());
    ASSERT_TRUE(recorded.SetAt(rows.back(), step % 13 == 0 ? AnyNumber(random) : step / 50, {.recorder = &log}));
  }
  TypeParam replayed;
  for (const uint32_t row : rows) ASSERT_TRUE(replayed.Replay(row, log));
  EXPECT_EQ(ArchiveOf(replayed), ArchiveOf(recorded));
  // The log is spent by now, so there is nothing left to replay.
  EXPECT_FALSE(replayed.Replay(0, log));
}

TEST(ColumnRecorderTest, LogsFitsAndValuesUntilItIsFull) {
  ColumnRecorder log;
  DeltaColumn column;
  for (const int32_t value : {5, 5, 7, 6}) ASSERT_TRUE(column.SetAt(column.Count(), value, {.recorder = &log}));
  // A 1 marks a value that does not fit, followed by its width and itself; a 0 marks a fit,
  // followed by the offset in the present width. The second 5 takes no offset bits, and 6 is
  // offset 1 from base 5 in two bits.
  EXPECT_EQ(ToBytes(log.bytes()), FromBits("1 00011 101  0  1 00011 111  0 01"));

  for (int i = 0; i < 20000; ++i) log.WriteBits(32, 0);
  EXPECT_FALSE(log.ok());
  EXPECT_LE(log.bytes().size(), ColumnRecorder::kMaxBytes);
}

}  // namespace
}  // namespace velmora
