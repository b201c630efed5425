/*
 * Keeps a series operator's output fields, each numbered by its place in the list. Fields are only
 * ever appended, so a number stays valid once Add has handed it out, and look-ups by number go
 * through At, which gives null outside the list.
 */
#include "operators/framework/fields/op_field_set.h"

#include <limits>
#include <new>

namespace velmora {

std::optional<FieldIndex> OpFieldSet::Add(std::string_view name, FieldType type, uint32_t flags) {
  const FieldIndex index = size();
  auto field = std::make_unique<OpField>();
  // The largest index is refused, because size() casts the count to FieldIndex and one field more
  // would no longer fit.
  if (index == std::numeric_limits<FieldIndex>::max() || !field || !field->Init(name, type, flags)) return std::nullopt;
  try {
    fields_.push_back(std::move(field));
    return index;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

FieldIndex OpFieldSet::FindIndex(std::string_view name) const {
  for (FieldIndex index = 0; index < size(); ++index) {
    if (At(index)->name() == name) return index;
  }
  return kNoField;
}

std::optional<std::string_view> OpFieldSet::GetName(FieldIndex index) const {
  if (const OpField* field = At(index)) return field->name();
  return std::nullopt;
}

void OpFieldSet::Resize(RecordRange range) {
  for (const auto& field : fields_) {
    // The first field that cannot grow ends the pass; fields after it keep their old room.
    if (!field->Cover(range.first) || !field->Cover(range.last)) return;
  }
}

void OpFieldSet::ClearRange(FieldIndex index, RecordRange range) {
  if (OpField* field = At(index)) field->ClearRange(range);
}

void OpFieldSet::ClearRange(RecordRange range) {
  for (const auto& field : fields_) field->ClearRange(range);
}

void OpFieldSet::RemoveAllRecords() {
  for (const auto& field : fields_) field->RemoveAll();
}

size_t OpFieldSet::GetByteSize() const {
  size_t bytes = 0;
  for (const auto& field : fields_) bytes += field->GetByteSize();
  return bytes;
}

}  // namespace velmora
