#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/grow_array.h"

namespace velmora {

// Ascending order.
struct CompareU32 {
  constexpr int operator()(uint32_t key, uint32_t element) const { return (key > element) - (key < element); }
};

// A GrowArray that its owner keeps in order. `compare(key, element)` is negative when the key sorts before the
// element, zero when they are equal and positive after; whatever else it needs, it carries itself.
template <typename T, typename Compare = CompareU32, typename Count = uint32_t>
class SortedArray : public GrowArray<T, Count> {
 public:
  SortedArray() = default;
  explicit SortedArray(Compare compare) : compare_(std::move(compare)) {}

  // The element equal to the key and its index, or null and the index at which the key belongs.
  template <typename Key>
  const T* Find(const Key& key, size_t* index = nullptr) const {
    const auto [found, position] = Bisect(key);
    if (index) *index = position;
    return found ? this->data() + position : nullptr;
  }
  template <typename Key>
  T* Find(const Key& key, size_t* index = nullptr) {
    return const_cast<T*>(std::as_const(*this).Find(key, index));
  }

  // Puts the element in its place, in front of an equal one that the search meets.
  [[nodiscard]] bool Insert(T element, int32_t grow_by = kDefaultGrowth) {
    const size_t position = Bisect(element).second;
    return this->InsertAt(position, std::move(element), grow_by);
  }

  // False when no element equals the key.
  template <typename Key>
  bool Remove(const Key& key) {
    const auto [found, position] = Bisect(key);
    if (found) this->RemoveAt(position);
    return found;
  }

 private:
  // The order of the probes decides which of several equal elements is found, and what a lopsided comparator finds.
  template <typename Key>
  std::pair<bool, size_t> Bisect(const Key& key) const {
    size_t first = 0;
    size_t end = this->size();
    for (size_t probe = end / 2; first < end; probe = first + (end - first - 1) / 2) {
      const auto order = compare_(key, (*this)[probe]);
      if (order == 0) return {true, probe};
      if (order < 0) {
        end = probe;
      } else {
        first = probe + 1;
      }
    }
    return {false, first};
  }

  [[no_unique_address]] Compare compare_{};
};

}  // namespace velmora
