#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "foundation/memory.h"
#include "foundation/numbers.h"

namespace velmora {

// The values of one field in one direction, side by side at their natural width. An operation that cannot get the
// memory it needs answers false and changes nothing. Positions that are read or removed must exist.
class FieldColumn : public Pooled {
 public:
  virtual ~FieldColumn() = default;

  virtual size_t GetSize() const = 0;
  virtual size_t GetByteSize() const = 0;
  size_t GetDataSize() const { return GetByteSize(); }
  // New values are zero, and the capacity grows geometrically. A size of 0 frees the memory.
  [[nodiscard]] virtual bool SetSize(size_t size) = 0;

  // Inserts the value 1, growing the column up to `position` if need be. A pointer column refuses both.
  [[nodiscard]] virtual bool InsertAt(size_t position) = 0;
  [[nodiscard]] virtual bool RemoveAt(size_t position) = 0;

  // Integers are unsigned. A double is rounded, halves away from zero, and cut to the width. A pointer reads as 0.
  virtual uint32_t GetInt(size_t position) const = 0;
  virtual double GetDouble(size_t position) const = 0;
  // These grow the column up to `position`. A pointer column refuses both.
  [[nodiscard]] virtual bool SetInt(size_t position, uint32_t value) = 0;
  [[nodiscard]] virtual bool SetDouble(size_t position, double value) = 0;
};

template <typename T>
class TypedColumn final : public FieldColumn {
 public:
  T& operator[](size_t position) { return values_[position]; }
  const T& operator[](size_t position) const { return values_[position]; }

  size_t GetSize() const override { return values_.size(); }
  size_t GetByteSize() const override { return values_.size() * sizeof(T); }

  bool SetSize(size_t size) override {
    if (size > values_.max_size()) return false;
    try {
      if (size == 0) values_ = EVector<T>();
      values_.resize(size);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  bool InsertAt(size_t position) override {
    if (!kIsNumber || !SetSize(std::max(position, GetSize()) + 1)) return false;
    std::move_backward(At(position), values_.end() - 1, values_.end());
    return Store(position, 1u);
  }

  bool RemoveAt(size_t position) override {
    if (kIsNumber) values_.erase(At(position));
    return kIsNumber;
  }

  uint32_t GetInt(size_t position) const override { return Convert<uint32_t>(values_[position]); }
  double GetDouble(size_t position) const override { return Convert<double>(values_[position]); }
  bool SetInt(size_t position, uint32_t value) override { return Store(position, value); }
  bool SetDouble(size_t position, double value) override { return Store(position, value); }

 private:
  static constexpr bool kIsNumber = std::is_arithmetic_v<T>;

  template <typename To, typename From>
  static To Convert([[maybe_unused]] From value) {
    if constexpr (!kIsNumber) {
      return To{};
    } else if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To>) {
      return static_cast<To>(SaturateTo<int64_t>(std::round(value)));
    } else {
      return static_cast<To>(value);
    }
  }

  template <typename From>
  bool Store(size_t position, From value) {
    if (!kIsNumber || (position >= GetSize() && !SetSize(position + 1))) return false;
    values_[position] = Convert<T>(value);
    return true;
  }

  auto At(size_t position) { return values_.begin() + static_cast<std::ptrdiff_t>(position); }

  EVector<T> values_;
};

using ByteColumn = TypedColumn<uint8_t>;
using WordColumn = TypedColumn<uint16_t>;
using DWordColumn = TypedColumn<uint32_t>;
using DoubleColumn = TypedColumn<double>;
using PointerColumn = TypedColumn<void*>;

}  // namespace velmora
