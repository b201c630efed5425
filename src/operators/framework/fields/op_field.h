#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "foundation/memory.h"
#include "foundation/price_type.h"
#include "operators/framework/fields/field_column.h"
#include "operators/framework/record_range.h"

namespace velmora {

enum class FieldType : uint8_t { kByte = 0, kWord = 1, kDWord = 2, kDouble = 3, kETime = 4, kPointer = 5 };

// Marks that a field may be given when it is added.
inline constexpr uint32_t kPriceField = 0x8000'0000;
inline constexpr uint32_t kUpdateField = 0x0400'0000;

// One output of a series operator: a value, or none, for each record. It grows at both ends without moving what it
// holds. Operators use it through a Field.
class OpField : public Pooled {
 public:
  // Empties the field. False for an unknown type, and when memory is short; the field must not be used then.
  [[nodiscard]] bool Init(std::string_view name, FieldType type, uint32_t flags);

  std::string_view name() const;
  FieldType type() const { return type_; }
  uint32_t flags() const { return flags_; }
  PriceType price_type() const { return price_type_; }
  void set_price_type(PriceType type) { price_type_ = type; }

  bool IsPresent(RecordIndex index) const { return SideOf(index).IsPresent(PositionOf(index)); }
  // Makes room for a record and gives it the value that its slot holds. False when memory is short.
  [[nodiscard]] bool MarkPresent(RecordIndex index) {
    Side& side = SideOf(index);
    const size_t position = PositionOf(index);
    if (position >= side.presence.GetSize() && !side.GrowTo(position + 1)) return false;
    side.presence[position] = kPresent;
    return true;
  }

  // Whatever the type, with the conversions of FieldColumn.
  std::optional<uint32_t> GetDWord(RecordIndex index) const;
  std::optional<double> GetDouble(RecordIndex index) const;
  bool SetValueAt(RecordIndex index, double value);

  // The slot of a record that has one. `Stored` must be the type of the columns.
  template <typename Stored>
  Stored& Slot(RecordIndex index) {
    return std::get<TypedColumn<Stored>>(SideOf(index).column)[PositionOf(index)];
  }

  // Makes room for a record, and so for all between it and record 0; new ones have no value.
  [[nodiscard]] bool Cover(RecordIndex index);
  void ClearRange(RecordRange range);
  // Drops every record and frees the memory.
  void RemoveAll();

  // Inserts a record of value 1, or removes one. The records further from 0 on the same side move.
  void InsertAt(RecordIndex index);
  void RemoveAt(RecordIndex index);
  // Copies, as integers, the values that were written to `source`. Copies are not copied again.
  void CopyRange(const OpField& source, RecordRange range);

  size_t GetByteSize() const;

 private:
  static constexpr uint8_t kHasValue = 1;
  static constexpr uint8_t kWritten = 2;
  static constexpr uint8_t kPresent = kHasValue | kWritten;

  // The values live in the field itself, not behind a pointer of their own: a store then reaches one line less.
  using Column = std::variant<ByteColumn, WordColumn, DWordColumn, DoubleColumn, PointerColumn>;

  // The records from 0 up, or from -1 down. Both columns have the same size. The side of 0 and up leads the field, and
  // the pointers that a store follows lead the side: they share as few cache lines as can be.
  struct Side {
    bool IsPresent(size_t position) const { return position < presence.GetSize() && presence[position] != 0; }
    bool GrowTo(size_t size);
    void Clear(size_t first, size_t last);
    FieldColumn& values() {
      return std::visit([](FieldColumn& held) -> FieldColumn& { return held; }, column);
    }
    const FieldColumn& values() const {
      return std::visit([](const FieldColumn& held) -> const FieldColumn& { return held; }, column);
    }

    Column column;
    ByteColumn presence;
  };

  static std::optional<Column> MakeColumn(FieldType type);
  static size_t PositionOf(RecordIndex index) { return static_cast<size_t>(index < 0 ? ~index : index); }
  Side& SideOf(RecordIndex index) { return sides_[index < 0]; }
  const Side& SideOf(RecordIndex index) const { return sides_[index < 0]; }

  std::array<Side, 2> sides_;
  uint32_t flags_ = 0;
  FieldType type_ = FieldType::kByte;
  PriceType price_type_ = kPriceTypeInteger;
  uint32_t name_id_ = 0;
};

}  // namespace velmora
