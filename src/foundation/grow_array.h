#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "foundation/memory.h"

namespace velmora {

// Grow by 4 below 32 elements, then by an eighth, but by 1024 at most. Owners of long arrays pass their own step.
inline constexpr int32_t kDefaultGrowth = -1;

// An array on EMalloc that never throws: an operation that cannot get its memory returns false and changes nothing.
// New slots hold T{}, and so do dropped ones. Indexes are not checked. Not synchronised.
//
// `Count` bounds the number of elements; an allocation of `kGuard` elements or more is refused.
template <typename T, typename Count = uint32_t, size_t kGuard = SIZE_MAX>
class GrowArray {
 public:
  using value_type = T;

  GrowArray() = default;
  GrowArray(GrowArray&& other) noexcept { Swap(other); }
  GrowArray& operator=(GrowArray&& other) noexcept {
    GrowArray(std::move(other)).Swap(*this);
    return *this;
  }
  ~GrowArray() {
    std::destroy_n(data_, capacity());
    FreeBlock(data_);
  }

  size_t size() const { return static_cast<size_t>(count_); }
  size_t capacity() const { return static_cast<size_t>(capacity_); }
  bool empty() const { return count_ == 0; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  const T* begin() const { return data_; }
  T* end() { return data_ + size(); }
  const T* end() const { return data_ + size(); }

  T& operator[](size_t index) { return data_[index]; }
  const T& operator[](size_t index) const { return data_[index]; }
  const T& GetAt(size_t index) const { return data_[index]; }
  T& back() { return data_[size() - 1]; }
  const T& back() const { return data_[size() - 1]; }

  // The first allocation is exact; a size of 0 frees the block.
  [[nodiscard]] bool SetSize(size_t count, int32_t grow_by = kDefaultGrowth) {
    if (count > capacity() && !Reallocate(count, grow_by)) return false;
    Truncate(count);
    count_ = static_cast<Count>(count);
    return true;
  }

  // Drops the elements from `count` on, if there are any.
  void Truncate(size_t count) {
    if (count == 0) return RemoveAll();
    while (size() > count) data_[--count_] = T{};
  }

  // The step that keeps appending cheap however long the array gets.
  int32_t growth_by_half() const { return static_cast<int32_t>(size() / 2 + 16); }

  void RemoveAll() { GrowArray().Swap(*this); }

  [[nodiscard]] bool SetAtGrow(size_t index, T value, int32_t grow_by = kDefaultGrowth) {
    if (index >= kMaxCount) return false;
    if (index >= size() && !SetSize(index + 1, grow_by)) return false;
    data_[index] = std::move(value);
    return true;
  }

  [[nodiscard]] bool Add(T value, int32_t grow_by = kDefaultGrowth) {
    return SetAtGrow(size(), std::move(value), grow_by);
  }

  [[nodiscard]] bool InsertAt(size_t index, T value, int32_t grow_by = kDefaultGrowth) {
    if (!SetSize(size() + 1, grow_by)) return false;
    std::move_backward(begin() + index, end() - 1, end());
    data_[index] = std::move(value);
    return true;
  }

  void RemoveAt(size_t index, size_t count = 1) {
    if (count == 0) return;
    std::move(begin() + index + count, end(), begin() + index);
    Truncate(size() - count);
  }

  void Swap(GrowArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  static constexpr size_t kMaxCount = std::min<size_t>(std::numeric_limits<Count>::max(), INT32_MAX / sizeof(T));

  size_t Step(int32_t grow_by) const {
    if (!data_) return 0;
    return grow_by >= 0 ? static_cast<size_t>(grow_by) : std::clamp<size_t>(size() / 8, 4, 1024);
  }

  bool Reallocate(size_t count, int32_t grow_by) {
    if (count > kMaxCount) return false;
    const size_t slots = std::clamp(capacity() + Step(grow_by), count, kMaxCount);
    if (slots >= kGuard) return false;

    GrowArray grown;
    grown.data_ = static_cast<T*>(AllocateBlock(slots * sizeof(T)));
    if (!grown.data_) return false;
    std::uninitialized_move(begin(), end(), grown.data_);
    std::uninitialized_value_construct(grown.data_ + size(), grown.data_ + slots);
    grown.count_ = count_;
    grown.capacity_ = static_cast<Count>(slots);
    Swap(grown);
    return true;
  }

  T* data_ = nullptr;
  Count count_ = 0;
  Count capacity_ = 0;
};

using ByteArray = GrowArray<uint8_t>;

template <typename T>
using PtrArray = GrowArray<T*>;

// Deletes the elements that it drops.
template <typename T, typename Count = int32_t>
using OwnedPtrArray = GrowArray<std::unique_ptr<T>, Count>;

template <typename T, typename Count = int16_t>
using ShortArray = GrowArray<T, Count>;

// Stays below 2 GiB.
template <typename T>
using GuardedArray = GrowArray<T, int32_t, INT32_MAX / sizeof(T)>;
// Stays below 64 KiB: at most 8190 elements of 8 bytes.
template <typename T>
using GuardedShortArray = GrowArray<T, uint16_t, UINT16_MAX / sizeof(T)>;

// An array of copied texts, in which a slot may hold none.
class StringArray : public GrowArray<OwnedText> {
 public:
  // The empty text for a slot without one and for an index beyond the end. Valid until that slot changes.
  std::string_view GetText(size_t index) const { return index < size() ? GetAt(index).view() : ""; }

  // On failure the slot keeps its old text.
  [[nodiscard]] bool SetAtGrow(size_t index, std::string_view text, int32_t grow_by = kDefaultGrowth) {
    OwnedText copy = OwnedText::Copy(text);
    return copy && GrowArray::SetAtGrow(index, std::move(copy), grow_by);
  }
  [[nodiscard]] bool SetAt(size_t index, std::string_view text) { return index < size() && SetAtGrow(index, text); }
};

}  // namespace velmora
