#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "foundation/etime.h"
#include "foundation/price_type.h"
#include "operators/framework/fields/op_field.h"
#include "operators/framework/record_range.h"

namespace velmora {

// The position of a field among those of its operator.
using FieldIndex = int16_t;
inline constexpr FieldIndex kNoField = -1;

// Which columns hold the values of a type.
template <typename T>
struct FieldTraits;

template <FieldType kFieldType, typename StoredType>
struct StoredAs {
  static constexpr FieldType kType = kFieldType;
  using Stored = StoredType;
};

template <>
struct FieldTraits<uint8_t> : StoredAs<FieldType::kByte, uint8_t> {};
template <>
struct FieldTraits<uint16_t> : StoredAs<FieldType::kWord, uint16_t> {};
template <>
struct FieldTraits<uint32_t> : StoredAs<FieldType::kDWord, uint32_t> {};
template <>
struct FieldTraits<int32_t> : StoredAs<FieldType::kDWord, uint32_t> {};
template <>
struct FieldTraits<double> : StoredAs<FieldType::kDouble, double> {};
template <>
struct FieldTraits<ETime> : StoredAs<FieldType::kETime, uint32_t> {};
template <typename T>
struct FieldTraits<T*> : StoredAs<FieldType::kPointer, void*> {};

// A typed handle on an OpField, as fast as an array. It is copied freely, and valid for as long as the field's operator
// exists. T is uint8_t, uint16_t, uint32_t, int32_t, double, ETime or a pointer; a pointer is not owned.
template <typename T>
class Field {
 public:
  Field() = default;
  // The field's type must be that of T.
  Field(OpField& field, FieldIndex index) : field_(&field), index_(index) {}

  explicit operator bool() const { return field_ != nullptr; }
  FieldIndex index() const { return index_; }
  PriceType price_type() const { return field_->price_type(); }
  void set_price_type(PriceType type) { field_->set_price_type(type); }

  bool Has(RecordIndex index) const { return field_->IsPresent(index); }

  // The value of a record that has one.
  T operator[](RecordIndex index) const { return static_cast<T>(field_->template Slot<Stored>(index)); }

  std::optional<T> At(RecordIndex index) const {
    if (!Has(index)) return std::nullopt;
    return (*this)[index];
  }

  // Grows the field as needed. False, with the record left without a value, when memory is short.
  bool Store(RecordIndex index, T value) {
    if (!field_->MarkPresent(index)) return false;
    if constexpr (std::is_same_v<T, ETime>) {
      field_->template Slot<Stored>(index) = value.value();
    } else {
      field_->template Slot<Stored>(index) = static_cast<Stored>(value);
    }
    return true;
  }

  void Clear(RecordRange range) { field_->ClearRange(range); }
  void Clear(RecordIndex index) { Clear({index, index}); }

 private:
  using Stored = typename FieldTraits<T>::Stored;

  OpField* field_ = nullptr;
  FieldIndex index_ = kNoField;
};

}  // namespace velmora
