/*
 * Hands out the lowest free id from a bitmap whose highest bit in each byte is the lowest id.
 * Every byte before hint_ is full: Alloc moves it forward past full bytes, and Free moves it back.
 */
#include "foundation/id_allocator.h"

#include <algorithm>
#include <bit>

#include "foundation/static_order.h"

namespace velmora {
namespace {

constexpr size_t kFirstBitmapBytes = 16;
constexpr size_t kMostBitmapBytes = INT32_MAX / 8;

uint8_t BitOf(size_t id) { return static_cast<uint8_t>(0x80 >> (id % 8)); }

[[gnu::init_priority(kSharedTableOrder)]] SharedTable<IdAllocator> global_id_allocator;

}  // namespace

IdAllocator& GlobalIdAllocator() { return global_id_allocator.table; }

int32_t IdAllocator::Alloc() {
  const std::lock_guard lock(mutex_);
  while (hint_ < bitmap_.size() && bitmap_[hint_] == UINT8_MAX) ++hint_;
  if (hint_ == bitmap_.size()) {
    // Sizes go 16, 24, 36 bytes and so on; the limit keeps the highest id within int32_t.
    const size_t grown = bitmap_.empty() ? kFirstBitmapBytes : bitmap_.size() + bitmap_.size() / 2;
    if (grown > kMostBitmapBytes || !bitmap_.SetSize(grown, 0)) return kNoId;
  }
  // For byte 2 holding 11010000, two leading ones give id 18, whose bit is 0x20.
  const size_t id = hint_ * 8 + static_cast<size_t>(std::countl_one(bitmap_[hint_]));
  bitmap_[hint_] |= BitOf(id);
  ++ids_in_use_;
  return static_cast<int32_t>(id);
}

void IdAllocator::Free(int32_t id) {
  const std::lock_guard lock(mutex_);
  const auto bit = static_cast<size_t>(id);
  // An id that is negative, beyond the bitmap or already free is ignored, so the count stays
  // right.
  if (id < 0 || bit / 8 >= bitmap_.size() || (bitmap_[bit / 8] & BitOf(bit)) == 0) return;
  bitmap_[bit / 8] ^= BitOf(bit);
  --ids_in_use_;
  hint_ = std::min(hint_, bit / 8);
}

uint32_t IdAllocator::ids_in_use() const {
  const std::lock_guard lock(mutex_);
  return ids_in_use_;
}

}  // namespace velmora
