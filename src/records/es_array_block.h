#pragma once

#include <cstdint>
#include <optional>

#include "foundation/etime.h"
#include "foundation/memory.h"
#include "foundation/price_type.h"
#include "records/column.h"
#include "records/slot_page_map.h"

namespace velmora {

// The slots of a day that the library knows.
namespace day_slots {
inline constexpr uint8_t kOpen = 0;
inline constexpr uint8_t kHigh = 1;
inline constexpr uint8_t kLow = 2;
inline constexpr uint8_t kClose = 3;
inline constexpr uint8_t kVolume = 10;
inline constexpr uint8_t kOpenInterest = 11;
}  // namespace day_slots

// One day, unpacked. Its volume is the real one, never in hundreds.
struct ESArrayRow {
  SlotPageMap slots;
  EDate day = 0;
  uint8_t flags = 0;
  PriceType price_type = kPriceTypeNone;
};

// Daily history: a row for each trading day, with a column for each numbered slot that some day has a value in.
// Getters answer 0 or nothing for a row that does not exist. There is no lock.
class ESArrayBlock : public Pooled {
 public:
  static constexpr uint8_t kVolumeInHundreds = 0x01;  // A row flag.
  static constexpr uint32_t kMaskedSlots = 32;        // Higher slots may have a column but never a value.

  enum class RowWrite { kUnchanged, kChanged, kFailed };

  uint32_t Count() const { return days_.Count(); }
  EDate GetDay(uint32_t row) const { return static_cast<EDate>(days_.GetAt(row)); }
  uint8_t GetFlags(uint32_t row) const { return static_cast<uint8_t>(flags_.GetAt(row)); }
  uint32_t GetMask(uint32_t row) const { return static_cast<uint32_t>(masks_.GetAt(row)); }
  PriceType GetPriceType(uint32_t row) const { return static_cast<PriceType>(price_types_.GetAt(row)); }

  // The value as stored.
  std::optional<uint32_t> GetSlot(uint32_t row, uint32_t slot) const;
  // The same, but a volume stored in hundreds is multiplied out.
  std::optional<uint32_t> GetValue(uint32_t row, uint32_t slot) const;
  // Fails when memory is short.
  [[nodiscard]] bool GetRow(uint32_t row, ESArrayRow& out) const;

  // Appends the day at Count(), or lays it over an existing row, whose other slots stay. Only the day_slots are taken.
  [[nodiscard]] RowWrite SetRow(const ESArrayRow& source, uint32_t row);
  // Makes room for SetRow(): the new row has no values.
  [[nodiscard]] bool InsertRow(uint32_t row);
  // Writes the slot's column and leaves the row's mask alone.
  [[nodiscard]] bool SetSlot(uint32_t row, uint8_t slot, uint32_t value);
  void Clear() { *this = ESArrayBlock(); }

  [[nodiscard]] bool Write(ByteWriter& out) const;
  // Replaces the rows. After a failure the block holds what was sound up to there, and is safe to read.
  [[nodiscard]] bool Read(ByteReader& in);

 private:
  // Null when memory is short.
  DictColumn* MakeColumn(uint8_t slot);
  bool Holds(const ESArrayRow& source, uint32_t row) const;
  bool StoreRow(const ESArrayRow& source, uint32_t row);
  bool ReadRowColumns(ByteReader& in);

  DeltaColumn days_;
  DictColumn flags_;
  DictColumn masks_;  // Bit s says that slot s has a value.
  DictColumn price_types_;
  EMap<uint8_t, DictColumn> slots_;  // Each ends at the last row that has a value in it.
};

}  // namespace velmora
