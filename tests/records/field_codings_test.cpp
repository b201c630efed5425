/*
 * Checks the small codings beneath the records: raw bits, time steps and lists of recent values,
 * plus the test for trades. A writer and a reader go through the same bits in the same order and
 * must end up in agreement.
 */
#include "records/field_codings.h"

#include <gtest/gtest.h>

#include <utility>

#include "record_testing.h"

namespace velmora {
namespace {

TEST(BitStreamTest, WritesMostSignificantBitFirstAndSparesTheNeighbours) {
  Bytes bytes = {0xFF, 0x00};
  // Three bits from bit 6 cross a byte boundary; the higher bits of 0xF5 must not spill over the
  // neighbours.
  WriteBits(bytes.data(), 6, 3, 0xF5);
  EXPECT_EQ(bytes, FromBits("111111 101 0000000"));

  bytes.assign(5, 0xFF);
  WriteBits(bytes.data(), 3, 32, 0x12345678);
  EXPECT_EQ(bytes, FromHex("E2 46 8A CF 1F"));
  EXPECT_EQ(ReadBits(bytes.data(), 3, 32), 0x12345678u);
}

TEST(BitStreamTest, ReaderFailsForGoodAtTheEnd) {
  const Bytes bytes = {0xFF};
  BitReader in(bytes);
  EXPECT_EQ(in.Bits(5), 31u);
  EXPECT_TRUE(in.ok());
  EXPECT_EQ(in.Bits(4), 0u);
  EXPECT_FALSE(in.Bit());
  EXPECT_FALSE(in.ok());
  EXPECT_FALSE(BitReader(bytes, 9).ok());
}

TEST(TickEntryTest, KnowsATradeByItsFlags) {
  for (const uint32_t flags : {0x0080, 0x8000, 0x0088, 0x00E0, 0x0880}) EXPECT_TRUE(TickEntry::IsTrade(flags)) << flags;
  for (const uint32_t flags : {0x0000, 0x00A8, 0x00C8, 0x8400, 0x0081, 0x0082, 0x0083}) {
    EXPECT_FALSE(TickEntry::IsTrade(flags)) << flags;
  }
}

TEST(TimeStepTest, CodesShortLongAndBackwardSteps) {
  // Steps 1 to 7 are held as 0 to 6 in three bits. After 111 come a width and a signed number:
  // steps from 8 on are stored less 8, so 13 is 0101, and negative ones as they are.
  const std::pair<int64_t, const char*> cases[] = {
      {1, "000"},
      {7, "110"},
      {8, "111 00001 00"},
      {13, "111 00011 0101"},
      {-1, "111 00001 11"},
      {-4, "111 00011 1100"},
      {0x80000007, "111 11111 01111111111111111111111111111111"},
      {-0x7FFFFFFF, "111 11111 10000000000000000000000000000001"},
  };
  for (const auto& [seconds, bits] : cases) {
    BitWriter out;
    WriteTimeStep(out, seconds);
    EXPECT_EQ(ToBytes(out.bytes()), FromBits(bits)) << seconds;
    BitReader in(out.bytes());
    EXPECT_EQ(ReadTimeStep(in), seconds);
    EXPECT_EQ(in.position(), out.position());
  }
}

TEST(TimeStepTest, BorrowingWholeMinutesLeavesSecondSixty) {
  EXPECT_EQ(ApplyTimeStep({100, 10}, 55), (TickTime{101, 5}));
  EXPECT_EQ(ApplyTimeStep({100, 10}, -10), (TickTime{100, 0}));
  EXPECT_EQ(ApplyTimeStep({100, 10}, -11), (TickTime{99, 59}));
  // 10 - 70 is -60, which borrows two minutes, not one: 98 minutes and 60 seconds instead of 99
  // and 0.
  EXPECT_EQ(ApplyTimeStep({100, 10}, -70), (TickTime{98, 60}));
}

std::vector<uint32_t> ValuesOf(const RecentList& list) {
  std::vector<uint32_t> values;
  for (uint32_t place = 0; place < list.count(); ++place) values.push_back(list[place]);
  return values;
}

TEST(RecentListTest, MovesAUsedValueOnePlaceAndReplacesTheSeventh) {
  RecentList sender;
  RecentList receiver;
  BitWriter out;
  const uint32_t values[] = {1, 2, 3, 3, 4, 5, 6, 7, 8, 1};
  for (const uint32_t value : values) sender.WriteCode(out, value);
  BitReader in(out.bytes());
  for (const uint32_t value : values) EXPECT_EQ(receiver.ReadCode(in), value);
  // The second 3 swaps with the 2 in front of it. The list is full at seven values, so 8 takes the
  // place of 7, and 1 stays first.
  EXPECT_EQ(ValuesOf(sender), (std::vector<uint32_t>{1, 3, 2, 4, 5, 6, 8}));
  EXPECT_EQ(ValuesOf(receiver), ValuesOf(sender));
}

TEST(RecentListTest, PlacesBeyondTheCountHoldZero) {
  const Bytes bytes = FromBits("010 00001 11 10   001 00000 1   001");
  BitReader in(bytes);
  RecentList list;
  list.Read(in);
  list.Read(in);
  // The second Read leaves one value, so place 1 must not show the 2 of the first list.
  EXPECT_EQ(list.ReadCode(in), 0u);
  EXPECT_TRUE(in.ok());
}

}  // namespace
}  // namespace velmora
