/*
 * Checks a block of daily rows stored as columns: day, flags, slot mask and price type, then
 * columns for single slots. A value is present if the row's mask has its bit and the slot's column
 * reaches the row. Volume may be stored in hundreds, so GetSlot gives the stored number and
 * GetValue the real one. InsertRow makes room for a row that SetRow then fills, and SetRow may
 * also append at the end.
 */
#include "records/es_array_block.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "record_testing.h"

namespace velmora {
namespace {

using namespace day_slots;
using RowWrite = ESArrayBlock::RowWrite;

// Day 1000, volume in hundreds, slots 3 and 10 present, price type 12.
const std::string kOneDay =
    "01   01 00 E8 03 00 00 81 01   01 00 81 01 01 01 01 80   01 00 81 01 01 0B 01 81 00   01 00 81 01 01 04 01 C0 ";
const std::string kFive = " 01 00 81 01 01 03 01 A0 ";
const std::string kFifteen = " 01 00 81 01 01 04 01 F0 ";

ESArrayRow Day(EDate day, const std::map<uint32_t, uint32_t>& slots) {
  ESArrayRow row = {.day = day, .price_type = 12};
  for (const auto& [slot, value] : slots) row.slots.Set(slot, value);
  return row;
}

TEST(ESArrayBlockTest, ReadsAndWritesItsArchive) {
  const Bytes archive = FromHex(kOneDay + "02  03" + kFive + "0A" + kFifteen);
  ESArrayBlock block;
  // Slot 4 is given but not stored: its bit is missing from the mask and it has no column. Volume
  // 1500 goes out as 15.
  EXPECT_EQ(block.SetRow(Day(1000, {{kClose, 5}, {kVolume, 1500}, {4, 99}}), 0), RowWrite::kChanged);
  EXPECT_EQ(ArchiveOf(block), archive);

  ESArrayBlock copy;
  ESArrayRow row;
  ASSERT_TRUE(ReadInto(copy, archive) && copy.GetRow(0, row));
  EXPECT_EQ(copy.GetSlot(0, kVolume), 15u);
  EXPECT_EQ(row.day, 1000u);
  // The stored 1 marks volume in hundreds and is not handed out as a flag.
  EXPECT_EQ(row.flags, 0);
  EXPECT_EQ(row.price_type, 12);
  EXPECT_EQ(row.slots.Get(kClose), 5u);
  EXPECT_EQ(row.slots.Get(kVolume), 1500u);

  Bytes any_first_byte = archive;
  any_first_byte[0] = 0xA7;
  ASSERT_TRUE(ReadInto(copy, any_first_byte));
  EXPECT_EQ(ArchiveOf(copy), archive) << "the first byte is read and ignored";
}

TEST(ESArrayBlockTest, AValueNeedsItsMaskBitAndARowInItsColumn) {
  ESArrayBlock block;
  ASSERT_TRUE(ReadInto(
      block, FromHex(kOneDay + "05  03" + kFive + "03" + kFifteen + "04" + kFive + "23" + kFive + "0A 00 00")));
  EXPECT_EQ(block.GetSlot(0, 3), 15u) << "the second column of a slot wins";
  EXPECT_EQ(block.GetSlot(0, 4), std::nullopt);
  // 35 is 32 plus 3, and the bit of slot 3 is set, so a shift that wraps would find a value here.
  EXPECT_EQ(block.GetSlot(0, 35), std::nullopt);
  EXPECT_EQ(block.GetSlot(0, 10), std::nullopt);
  EXPECT_EQ(block.GetSlot(1, 3), std::nullopt);
}

TEST(ESArrayBlockTest, AFailedReadKeepsOnlyWhatIsSound) {
  ESArrayBlock block;
  EXPECT_FALSE(ReadInto(block, FromHex(kOneDay + "02  03" + kFive + "0A 01 00 81")));
  EXPECT_EQ(block.GetSlot(0, kClose), 5u);
  EXPECT_EQ(block.GetSlot(0, kVolume), std::nullopt);

  EXPECT_FALSE(ReadInto(block, FromHex("01  01 00 E8 03 00 00 81 02" + kFive + kFive + kFive + "00")));
  EXPECT_EQ(block.Count(), 0u);
}

TEST(ESArrayBlockTest, OverwritingARowKeepsItsOtherSlots) {
  ESArrayBlock block;
  ASSERT_EQ(block.SetRow(Day(1000, {{kClose, 5}, {kVolume, 1500}}), 0), RowWrite::kChanged);
  // Slots that the new row leaves out are kept and do not count as a change.
  EXPECT_EQ(block.SetRow(Day(1000, {{kVolume, 1500}}), 0), RowWrite::kUnchanged);
  EXPECT_EQ(block.SetRow(Day(1000, {{kClose, 6}}), 0), RowWrite::kChanged);
  EXPECT_EQ(block.GetValue(0, kVolume), 1500u);
  // 1501 cannot be held in hundreds, so the volume has to be stored in another way and still read
  // exactly.
  EXPECT_EQ(block.SetRow(Day(1000, {{kVolume, 1501}}), 0), RowWrite::kChanged);
  EXPECT_EQ(block.GetValue(0, kVolume), 1501u);
  EXPECT_EQ(block.GetValue(0, kClose), 6u);
  EXPECT_EQ(block.SetRow(Day(1002, {}), 2), RowWrite::kFailed);
}

TEST(ESArrayBlockTest, DaysInsertedInAnyOrderKeepTheirOwnValues) {
  std::mt19937 random(6);
  ESArrayBlock block;
  for (int i = 0; i < 400; ++i) {
    const auto day = static_cast<EDate>(random() % 5000);
    uint32_t row = 0;
    while (row < block.Count() && block.GetDay(row) < day) ++row;
    ASSERT_TRUE(block.InsertRow(row));
    // Slot and value follow from the day, so rows that share a day agree and a value that moved to
    // a wrong row shows.
    ASSERT_EQ(block.SetRow(Day(day, {{day % 4, day / 500}}), row), RowWrite::kChanged);
  }
  ASSERT_EQ(block.Count(), 400u);
  for (uint32_t row = 0; row < block.Count(); ++row) {
    const EDate day = block.GetDay(row);
    EXPECT_GE(day, block.GetDay(row - 1));
    EXPECT_EQ(block.GetMask(row), 1u << day % 4);
    EXPECT_EQ(block.GetSlot(row, day % 4), day / 500);
  }
}

TEST(SlotPageMapTest, AValueIsPresentFromSetUntilTheMasksAreCleared) {
  SlotPageMap map;
  EXPECT_TRUE(map.Set(37, 5) && map.Set(255, 0));
  EXPECT_FALSE(map.Set(256, 1));
  EXPECT_EQ(map.Get(37), 5u);
  EXPECT_EQ(map.Get(255), 0u);
  // 5 and 37 have the same place within 32 bits, so setting one must not make the other present.
  for (const uint32_t absent : {5, 36, 256}) EXPECT_EQ(map.Get(absent), std::nullopt);
  map.ClearMasks();
  EXPECT_EQ(map.Get(37), std::nullopt);
}

}  // namespace
}  // namespace velmora
