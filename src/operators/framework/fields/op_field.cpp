/*
 * Keeps the values of one field in two sides, one for negative record indexes and one for the
 * rest, so that a series can grow at both ends. Each side pairs a value column with a presence
 * column of the same length, and a record counts as having a value by its presence byte alone.
 * Growing, inserting and removing therefore touch both columns, and undo the first change if the
 * second fails.
 */
#include "operators/framework/fields/op_field.h"

#include <algorithm>
#include <tuple>

#include "foundation/string_dictionary.h"

namespace velmora {

std::optional<OpField::Column> OpField::MakeColumn(FieldType type) {
  switch (type) {
    case FieldType::kByte:
      return ByteColumn();
    case FieldType::kWord:
      return WordColumn();
    case FieldType::kDWord:
    case FieldType::kETime:
      return DWordColumn();
    case FieldType::kDouble:
      return DoubleColumn();
    case FieldType::kPointer:
      return PointerColumn();
  }
  return std::nullopt;
}

// The presence column sets the length of the side. Values grow first, so a presence byte cannot
// exist without a slot for its value.
bool OpField::Side::GrowTo(size_t size) {
  const size_t old_size = presence.GetSize();
  if (size <= old_size) return true;
  if (!values().SetSize(size)) return false;
  if (presence.SetSize(size)) return true;
  std::ignore = values().SetSize(old_size);
  return false;
}

// Takes `last` as included and clips it to the side: with 4 positions, clearing 2 to 9 clears 2
// and 3. The values stay in place and merely count as absent.
void OpField::Side::Clear(size_t first, size_t last) {
  const size_t end = std::min(last + 1, presence.GetSize());
  if (first < end) std::fill_n(&presence[first], end - first, uint8_t{0});
}

bool OpField::Init(std::string_view name, FieldType type, uint32_t flags) {
  name_id_ = GlobalDictionary().FindOrAdd(name);
  type_ = type;
  flags_ = flags;
  const std::optional<Column> column = MakeColumn(type);
  if (!column) return false;
  for (Side& side : sides_) side = {*column, {}};
  // An id of 0 is a failure unless the name is empty.
  return name_id_ != 0 || name.empty();
}

std::string_view OpField::name() const { return GlobalDictionary().GetText(name_id_); }

std::optional<uint32_t> OpField::GetDWord(RecordIndex index) const {
  if (!IsPresent(index)) return std::nullopt;
  return SideOf(index).values().GetInt(PositionOf(index));
}

std::optional<double> OpField::GetDouble(RecordIndex index) const {
  if (!IsPresent(index)) return std::nullopt;
  return SideOf(index).values().GetDouble(PositionOf(index));
}

bool OpField::SetValueAt(RecordIndex index, double value) {
  // Marking comes last, so a record whose column refuses the value, as a pointer column does, is
  // not newly marked.
  return Cover(index) && SideOf(index).values().SetDouble(PositionOf(index), value) && MarkPresent(index);
}

bool OpField::Cover(RecordIndex index) { return SideOf(index).GrowTo(PositionOf(index) + 1); }

void OpField::ClearRange(RecordRange range) {
  if (range.empty()) return;
  // Positions on the negative side run away from zero, so the range's last index gives the first
  // position. A range of -3 to 2 is cleared as -1 to -3 here and 0 to 2 below.
  if (range.first < 0) SideOf(-1).Clear(PositionOf(std::min(range.last, -1)), PositionOf(range.first));
  if (range.last >= 0) SideOf(0).Clear(PositionOf(std::max(range.first, 0)), PositionOf(range.last));
}

void OpField::RemoveAll() {
  for (Side& side : sides_) {
    std::ignore = side.presence.SetSize(0);
    std::ignore = side.values().SetSize(0);
  }
}

void OpField::InsertAt(RecordIndex index) {
  Side& side = SideOf(index);
  const size_t position = PositionOf(index);
  if (!side.values().InsertAt(position)) return;
  if (side.presence.InsertAt(position)) {
    side.presence[position] = kPresent;
  } else {
    // The insertion may also have lengthened the column. With 3 values, inserting at 5 makes 6;
    // removing one leaves 5, and the cut restores 3.
    std::ignore = side.values().RemoveAt(position);
    std::ignore = side.values().SetSize(side.presence.GetSize());
  }
}

void OpField::RemoveAt(RecordIndex index) {
  Side& side = SideOf(index);
  const size_t position = PositionOf(index);
  // Positions past the end are skipped because the columns require them to exist. Later records on
  // this side move one place towards zero; the other side stays.
  if (position < side.presence.GetSize() && side.values().RemoveAt(position)) {
    std::ignore = side.presence.RemoveAt(position);
  }
}

void OpField::CopyRange(const OpField& source, RecordRange range) {
  for (const RecordIndex index : range) {
    const Side& from = source.SideOf(index);
    const size_t position = PositionOf(index);
    if (!from.IsPresent(position) || !(from.presence[position] & kWritten)) continue;
    Side& to = SideOf(index);
    // Cover comes first because SetInt would lengthen the values alone, leaving no presence byte
    // to write. Records that the source lacks keep what they have here.
    if (Cover(index) && to.values().SetInt(position, from.values().GetInt(position))) to.presence[position] = kHasValue;
  }
}

size_t OpField::GetByteSize() const { return sides_[0].values().GetByteSize() + sides_[1].values().GetByteSize(); }

}  // namespace velmora
