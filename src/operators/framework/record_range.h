#pragma once

#include <algorithm>
#include <cstdint>

namespace velmora {

// 0 and up for records loaded forward, -1 and down for history loaded backward.
using RecordIndex = int32_t;

// No index that reaches an operator lies further from 0, so adding a length or an offset to one cannot overflow.
inline constexpr RecordIndex kMaxRecordIndex = 1'000'000'000;

constexpr RecordIndex ClampIndex(int64_t index) {
  return static_cast<RecordIndex>(std::clamp<int64_t>(index, -kMaxRecordIndex, kMaxRecordIndex));
}

// The records from `first` to `last`, both included; none when first > last. A range-for walks it upward.
struct RecordRange {
  class Iterator {
   public:
    constexpr explicit Iterator(int64_t index) : index_(index) {}
    constexpr RecordIndex operator*() const { return static_cast<RecordIndex>(index_); }
    constexpr void operator++() { ++index_; }
    constexpr bool operator==(const Iterator&) const = default;

   private:
    int64_t index_;
  };

  RecordIndex first = 0;
  RecordIndex last = -1;

  constexpr bool empty() const { return first > last; }
  constexpr int64_t size() const { return empty() ? 0 : int64_t{last} - first + 1; }
  constexpr bool Contains(RecordIndex index) const { return first <= index && index <= last; }
  constexpr Iterator begin() const { return Iterator(first); }
  constexpr Iterator end() const { return Iterator(first + size()); }

  // Widens the range just enough; an empty one becomes what is included.
  constexpr void Include(RecordRange other) {
    *this = empty() ? other : RecordRange{std::min(first, other.first), std::max(last, other.last)};
  }
  constexpr void Include(RecordIndex index) { Include({index, index}); }

  constexpr RecordRange Overlap(RecordRange other) const {
    return {std::max(first, other.first), std::min(last, other.last)};
  }

  constexpr bool operator==(const RecordRange&) const = default;
};

}  // namespace velmora
