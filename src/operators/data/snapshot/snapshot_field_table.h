/*
 * Builds the tables that tie field ids to summary slots, price types and chunks, all at compile
 * time. kRuns is the one place to edit: it is expanded into kSnapshotFieldTable with a row per id,
 * and the lookups by id and by slot are filled from those rows. The order of the runs matters
 * twice, as the order in which a reply's fields are reported and as the choice of the id that
 * speaks for a shared slot. The lookups have 256 entries, so a uint8_t can index them without a
 * range check.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/price_type.h"
#include "records/slot_page_map.h"

namespace velmora {

// A chunk is one page of a summary's slots, and the unit in which the server sends them. One bit each.
using ChunkMask = uint8_t;

// Bit n stands for page n, so these four must stay in step with ChunkOfPage: page 0 is the day
// chunk, page 3 the reference chunk.
inline constexpr ChunkMask kDayChunk = 1;
inline constexpr ChunkMask kCountersChunk = 2;
inline constexpr ChunkMask kCompanyChunk = 4;
inline constexpr ChunkMask kReferenceChunk = 8;

// Page 2 gives 4, the company chunk. The mask has room for pages 0 to 7; the cast would turn a
// higher one into 0.
constexpr ChunkMask ChunkOfPage(uint32_t page) { return static_cast<ChunkMask>(1u << page); }
// Meant for real slots: kDerivedField would yield the bit of some page too. The runs below have to
// agree with it, as their chunk is written out by hand: the day runs use slots up to 30, the
// counters 32 to 51, the company 64 to 95 and the reference 96 to 108.
constexpr ChunkMask ChunkOfSlot(uint8_t slot) { return ChunkOfPage(slot / SlotPageMap::kSlotsPerPage); }

inline constexpr uint8_t kDerivedField = 255;  // In place of a slot.
// Free to serve as a marker because the ids in the table end at 163.
inline constexpr uint8_t kNoFieldId = 255;

inline constexpr PriceType kSummaryPriceType = kPriceTypeNone;  // The field has the price type of the summary.
inline constexpr PriceType kPriceTypeCharacters = 43;           // Up to four, the first in the low byte.

// One field that the host can read.
struct SnapshotFieldRow {
  uint8_t id;
  // kDerivedField if the value is computed instead of stored.
  uint8_t slot;
  PriceType price_type;
  // Derived fields have one as well, since they are reported along with stored ones. It is 0 for a
  // field that no reply reports.
  ChunkMask chunk;  // A reply of this chunk reports the field.
};

namespace snapshot_table {

// Consecutive ids with consecutive slots.
struct Run {
  uint8_t first_id;
  // Inclusive.
  uint8_t last_id;
  // With kDerivedField here, the whole run is derived.
  uint8_t first_slot;
  PriceType price_type;
  ChunkMask chunk;
};

inline constexpr PriceType kPrice = kSummaryPriceType;
inline constexpr PriceType kWhole = kPriceTypeInteger;
inline constexpr PriceType kCount = kPriceTypeThousands;
inline constexpr PriceType kTenths = kPriceType1Decimal;
inline constexpr PriceType kHundredths = kPriceType2Decimals;
// Counts on the price types with decimals being numbered one after the other.
inline constexpr PriceType kThousandths = kPriceType2Decimals + 1;

// In the order in which a reply reports the fields.
inline constexpr Run kRuns[] = {
    {0, 4, 0, kPrice, kDayChunk},
    {6, 9, 6, kPrice, kDayChunk},
    {10, 11, 10, kCount, kDayChunk},
    {12, 16, 12, kWhole, kDayChunk},
    {17, 21, 17, kPriceTypeCharacters, kDayChunk},
    {22, 25, 22, kPrice, kDayChunk},
    {59, 59, 29, kPrice, kDayChunk},
    {27, 27, 30, kWhole, kDayChunk},
    {26, 26, 26, kCount, kDayChunk},
    {28, 29, 27, kPrice, kDayChunk},
    {30, 30, 32, kPrice, kCountersChunk},
    {31, 31, 33, kCount, kCountersChunk},
    {32, 33, kDerivedField, kWhole, 0},
    {34, 34, kDerivedField, kWhole, kDayChunk},
    {44, 44, kDerivedField, kWhole, kDayChunk},
    {35, 35, kDerivedField, kPrice, kDayChunk},
    {36, 37, kDerivedField, kHundredths, kDayChunk},
    {45, 45, kDerivedField, kHundredths, kDayChunk},
    {38, 41, 36, kCount, kCountersChunk},
    {42, 43, 41, kCount, kCountersChunk},
    {49, 49, 44, kCount, kCountersChunk},
    {46, 46, 40, kCount, kCountersChunk},
    {47, 47, 43, kCount, kCountersChunk},
    {50, 50, kDerivedField, kCount, kCountersChunk},
    {51, 51, kDerivedField, kThousandths, kCountersChunk},
    {48, 48, kDerivedField, kHundredths, kCountersChunk},
    {53, 53, 46, kCount, kCountersChunk},
    {54, 54, 48, kCount, kCountersChunk},
    {55, 55, 50, kCount, kCountersChunk},
    {56, 56, 47, kCount, kCountersChunk},
    {57, 57, 49, kCount, kCountersChunk},
    {58, 58, 51, kCount, kCountersChunk},
    {60, 60, kDerivedField, kWhole, kDayChunk},
    {61, 61, kDerivedField, kPrice, kDayChunk},
    {64, 64, 64, kPriceTypeDate, kCompanyChunk},
    {65, 67, 65, kThousandths, kCompanyChunk},
    {68, 68, 68, kHundredths, kCompanyChunk},
    {69, 80, 69, kThousandths, kCompanyChunk},
    {81, 81, 81, kWhole, kCompanyChunk},
    {82, 82, 81, kWhole, kCompanyChunk},
    {83, 83, 81, kWhole, kCompanyChunk},
    {84, 86, 82, kThousandths, kCompanyChunk},
    {87, 87, 85, kCount, kCompanyChunk},
    {88, 97, 86, kThousandths, kCompanyChunk},
    {98, 99, kDerivedField, kTenths, kCompanyChunk},
    {100, 100, kDerivedField, kHundredths, kCompanyChunk},
    {110, 111, 96, kWhole, kReferenceChunk},
    {112, 112, 98, kHundredths, kReferenceChunk},
    {113, 114, 99, kWhole, kReferenceChunk},
    {115, 115, 101, kHundredths, kReferenceChunk},
    {101, 101, 102, kPrice, kReferenceChunk},
    {103, 103, 103, kPrice, kReferenceChunk},
    {102, 102, 104, kPrice, kReferenceChunk},
    {132, 135, 105, kPrice, kReferenceChunk},
    {104, 104, kDerivedField, kPrice, kReferenceChunk},
    {105, 105, kDerivedField, kHundredths, kReferenceChunk},
    {106, 106, kDerivedField, kPrice, kReferenceChunk},
    {107, 107, kDerivedField, kHundredths, kReferenceChunk},
    {108, 108, kDerivedField, kPrice, kReferenceChunk},
    {109, 109, kDerivedField, kHundredths, kReferenceChunk},
    {127, 127, kDerivedField, kPrice, kReferenceChunk},
    {128, 128, kDerivedField, kHundredths, kReferenceChunk},
    {129, 129, 30, kWhole, kDayChunk},
    {156, 156, 30, kWhole, kDayChunk},
    {116, 116, kDerivedField, kPrice, kDayChunk},
    {122, 122, kDerivedField, kPrice, kDayChunk},
    {117, 117, kDerivedField, kWhole, kDayChunk},
    {118, 120, kDerivedField, kPrice, kDayChunk},
    {121, 121, kDerivedField, kHundredths, kDayChunk},
    {125, 125, kDerivedField, kPrice, kDayChunk},
    {124, 124, kDerivedField, kPrice, kDayChunk},
    {123, 123, kDerivedField, kHundredths, kDayChunk},
    {157, 157, kDerivedField, kWhole, kCountersChunk},
    {158, 158, kDerivedField, kHundredths, kCountersChunk},
    {130, 130, kDerivedField, kHundredths, kCompanyChunk},
    {131, 131, kDerivedField, kPriceType4Decimals, kCompanyChunk},
    {150, 150, kDerivedField, kWhole, kDayChunk},
    {152, 152, kDerivedField, kPrice, kDayChunk},
    {153, 153, kDerivedField, kHundredths, kDayChunk},
    {154, 154, kDerivedField, kPrice, kDayChunk},
    {155, 155, kDerivedField, kHundredths, kDayChunk},
    {160, 160, kDerivedField, kHundredths, kCompanyChunk},
    {161, 161, kDerivedField, kPrice, kDayChunk},
    {162, 163, kDerivedField, kHundredths, kDayChunk},
};

// Must equal the number of ids in all runs together, so adding or widening a run means raising it.
// If it is too low, the table's initializer writes past the array, which a constant expression may
// not do, and the build stops; the assertion below catches the other case.
inline constexpr size_t kRowCount = 143;

}  // namespace snapshot_table

inline constexpr auto kSnapshotFieldTable = [] {
  std::array<SnapshotFieldRow, snapshot_table::kRowCount> rows{};
  size_t count = 0;
  for (const snapshot_table::Run& run : snapshot_table::kRuns) {
    for (uint8_t id = run.first_id, slot = run.first_slot; id <= run.last_id; ++id) {
      // The slot moves along with the id unless the run is derived: {38, 41, 36} gives the slots
      // 36 to 39, while 98 and 99 both keep kDerivedField.
      rows[count++] = {id, slot == kDerivedField ? slot : slot++, run.price_type, run.chunk};
    }
  }
  return rows;
}();
// Rows left over would be zero, so the last id would be 0 and not 163.
static_assert(kSnapshotFieldTable.back().id == std::end(snapshot_table::kRuns)[-1].last_id, "kRowCount is too high");

// An id without a row counts as derived, and has price type 0.
inline constexpr auto kSnapshotIdToSlot = [] {
  std::array<uint8_t, 256> slots{};
  slots.fill(kDerivedField);
  for (const SnapshotFieldRow& row : kSnapshotFieldTable) slots[row.id] = row.slot;
  return slots;
}();

inline constexpr auto kSnapshotIdToPriceType = [] {
  std::array<PriceType, 256> types{};
  for (const SnapshotFieldRow& row : kSnapshotFieldTable) types[row.id] = row.price_type;
  return types;
}();

// The first of the ids that share a slot.
inline constexpr auto kSnapshotSlotToId = [] {
  std::array<uint8_t, 256> ids{};
  ids.fill(kNoFieldId);
  for (const SnapshotFieldRow& row : kSnapshotFieldTable) {
    // The check for kNoFieldId keeps the earliest row. Slot 81 is shared by 81, 82 and 83 and
    // yields 81; slot 30 yields 27, whose run stands before those of 129 and 156. A slot without
    // any row, such as 5, keeps kNoFieldId.
    if (row.slot != kDerivedField && ids[row.slot] == kNoFieldId) ids[row.slot] = row.id;
  }
  return ids;
}();

}  // namespace velmora
