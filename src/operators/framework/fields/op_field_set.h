#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/memory.h"
#include "operators/framework/fields/field.h"
#include "operators/framework/fields/op_field.h"
#include "operators/framework/record_range.h"

namespace velmora {

// The output fields of a series operator, in the order they were added. Every field number is checked.
class OpFieldSet {
 public:
  // Appends a field and points `field` at it. False when memory is short.
  template <typename T>
  [[nodiscard]] bool Add(Field<T>& field, std::string_view name, uint32_t flags = 0) {
    const std::optional<FieldIndex> index = Add(name, FieldTraits<T>::kType, flags);
    if (index) field = Field<T>(*At(*index), *index);
    return index.has_value();
  }
  [[nodiscard]] std::optional<FieldIndex> Add(std::string_view name, FieldType type, uint32_t flags);

  FieldIndex size() const { return static_cast<FieldIndex>(fields_.size()); }
  // Null for a number that names no field.
  OpField* At(FieldIndex index) const {
    return index >= 0 && index < size() ? fields_[static_cast<size_t>(index)].get() : nullptr;
  }

  // The first field of exactly this name; kNoField or null without one.
  FieldIndex FindIndex(std::string_view name) const;
  OpField* Find(std::string_view name) const { return At(FindIndex(name)); }
  // Points `field` at it; false when there is none that holds a T.
  template <typename T>
  [[nodiscard]] bool Find(Field<T>& field, std::string_view name) const {
    const FieldIndex index = FindIndex(name);
    if (index == kNoField || At(index)->type() != FieldTraits<T>::kType) return false;
    field = Field<T>(*At(index), index);
    return true;
  }
  std::optional<std::string_view> GetName(FieldIndex index) const;

  // Makes room in every field for both ends of `range`, as far as memory allows. It never shrinks a field, and storing
  // does not depend on it.
  void Resize(RecordRange range);
  void ClearRange(FieldIndex index, RecordRange range);
  // In every field.
  void ClearRange(RecordRange range);
  // Drops every record and frees their memory; the fields stay.
  void RemoveAllRecords();

  size_t GetByteSize() const;

 private:
  EVector<std::unique_ptr<OpField>> fields_;
};

}  // namespace velmora
