/*
 * Stores days as rows spread over parallel columns, with a further column for each slot, made when
 * the slot is first written. The day column sets the row count, and a row's mask decides which
 * slot values count as present. SetRow() compares first and stores only a difference, while
 * GetRow() gathers the row again through GetValue(). To place a day between others, call
 * InsertRow() and then SetRow() on the same row.
 */
#include "records/es_array_block.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace velmora {
namespace {

constexpr uint8_t kArchiveVersion = 1;
constexpr uint32_t kHundred = 100;
constexpr std::array kStoredSlots = {day_slots::kOpen,  day_slots::kHigh,   day_slots::kLow,
                                     day_slots::kClose, day_slots::kVolume, day_slots::kOpenInterest};

uint8_t WithoutVolumeScale(uint8_t flags) { return static_cast<uint8_t>(flags & ~ESArrayBlock::kVolumeInHundreds); }

}  // namespace

std::optional<uint32_t> ESArrayBlock::GetSlot(uint32_t row, uint32_t slot) const {
  // The range test must come first, because shifting a 32-bit mask by 32 or more is undefined.
  if (slot >= kMaskedSlots || (GetMask(row) >> slot & 1) == 0) return std::nullopt;
  const auto found = slots_.find(static_cast<uint8_t>(slot));
  // Read() does not match masks against slot columns, so a set bit may name a column that is
  // absent or too short.
  if (found == slots_.end() || row >= found->second.Count()) return std::nullopt;
  return static_cast<uint32_t>(found->second.GetAt(row));
}

std::optional<uint32_t> ESArrayBlock::GetValue(uint32_t row, uint32_t slot) const {
  const auto value = GetSlot(row, slot);
  if (value && slot == day_slots::kVolume && (GetFlags(row) & kVolumeInHundreds) != 0) return *value * kHundred;
  return value;
}

bool ESArrayBlock::GetRow(uint32_t row, ESArrayRow& out) const {
  out.day = GetDay(row);
  // The scale flag is dropped because the volume handed out below is already multiplied out.
  out.flags = WithoutVolumeScale(GetFlags(row));
  out.price_type = GetPriceType(row);
  out.slots.ClearMasks();
  for (const auto& [slot, column] : slots_) {
    const auto value = GetValue(row, slot);
    if (value && !out.slots.Set(slot, *value)) return false;
  }
  return true;
}

ESArrayBlock::RowWrite ESArrayBlock::SetRow(const ESArrayRow& source, uint32_t row) {
  if (row < Count() && Holds(source, row)) return RowWrite::kUnchanged;
  return row <= Count() && StoreRow(source, row) ? RowWrite::kChanged : RowWrite::kFailed;
}

bool ESArrayBlock::Holds(const ESArrayRow& source, uint32_t row) const {
  const auto holds_slot = [&](uint8_t slot) {
    const auto value = source.slots.Get(slot);
    // A slot that the source lacks counts as equal, since StoreRow() would leave it alone. Volumes
    // are compared multiplied out, whatever their stored scale.
    return !value || value == GetValue(row, slot);
  };
  return GetDay(row) == source.day && GetPriceType(row) == source.price_type &&
         WithoutVolumeScale(GetFlags(row)) == WithoutVolumeScale(source.flags) &&
         std::ranges::all_of(kStoredSlots, holds_slot);
}

bool ESArrayBlock::StoreRow(const ESArrayRow& source, uint32_t row) {
  // The flag always describes the volume that ends up stored, be it the new one or the one that stays.
  const auto volume = source.slots.Get(day_slots::kVolume);
  // A volume of 12300 is stored as 123 with the flag set, and 12345 as it is with the flag clear.
  // A volume of 0 counts as hundreds too.
  const bool in_hundreds = volume ? *volume % kHundred == 0 : (GetFlags(row) & kVolumeInHundreds) != 0;
  uint32_t mask = GetMask(row);
  for (const uint8_t slot : kStoredSlots) {
    const auto value = source.slots.Get(slot);
    if (!value) continue;
    if (!SetSlot(row, slot, slot == day_slots::kVolume && in_hundreds ? *value / kHundred : *value)) return false;
    mask |= uint32_t{1} << slot;
  }
  // The day goes last: Count() follows days_, so an append that fails before that point does not
  // add a row.
  return flags_.SetAt(row, WithoutVolumeScale(source.flags) | (in_hundreds ? kVolumeInHundreds : 0)) &&
         price_types_.SetAt(row, source.price_type) && masks_.SetAt(row, static_cast<int32_t>(mask)) &&
         days_.SetAt(row, static_cast<int32_t>(source.day));
}

bool ESArrayBlock::InsertRow(uint32_t row) {
  if (!days_.Insert(row) || !flags_.Insert(row) || !masks_.Insert(row) || !price_types_.Insert(row)) return false;
  for (auto& [slot, column] : slots_) {
    // A slot column may end before this row and then has nothing to shift. Inserting at 1 in a
    // column of three moves its rows 1 and 2, while inserting at 5 leaves it alone.
    if (row < column.Count() && !column.Insert(row)) return false;
  }
  // The inserted mask repeats a neighbour's, so it is cleared to hide the slot values that were
  // repeated with it.
  return masks_.SetAt(row, 0);
}

bool ESArrayBlock::SetSlot(uint32_t row, uint8_t slot, uint32_t value) {
  DictColumn* column = MakeColumn(slot);
  return column && column->SetAt(row, static_cast<int32_t>(value));
}

DictColumn* ESArrayBlock::MakeColumn(uint8_t slot) {
  try {
    return &slots_[slot];
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool ESArrayBlock::Write(ByteWriter& out) const {
  // The number of columns is written in one byte, but all 256 slot numbers could have one.
  if (slots_.size() > std::numeric_limits<uint8_t>::max()) return false;
  out.U8(kArchiveVersion);
  if (!days_.Write(out) || !flags_.Write(out) || !masks_.Write(out) || !price_types_.Write(out)) return false;
  out.U8(static_cast<uint8_t>(slots_.size()));
  for (const auto& [slot, column] : slots_) {
    if (!column.Write(out.U8(slot))) return false;
  }
  return out.ok();
}

bool ESArrayBlock::Read(ByteReader& in) {
  Clear();
  in.U8();  // All versions read alike.
  if (!ReadRowColumns(in)) {
    Clear();
    return false;
  }
  for (uint32_t left = in.U8(); left > 0; --left) {
    const uint8_t slot = in.U8();
    // The reader is checked before a column is made, so a slot number read past the end creates
    // none.
    DictColumn* column = in.ok() ? MakeColumn(slot) : nullptr;
    if (!column || !column->Read(in)) return false;
  }
  return in.ok();
}

bool ESArrayBlock::ReadRowColumns(ByteReader& in) {
  const auto read = [&](DictColumn& column) { return column.Read(in) && column.Count() == Count(); };
  // The days must be read first, because the other three are compared with the count that they
  // set.
  return days_.Read(in) && read(flags_) && read(masks_) && read(price_types_);
}

}  // namespace velmora
