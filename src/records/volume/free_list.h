#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/memory.h"

namespace velmora {

// A stretch of the data file.
struct Extent {
  uint32_t end() const { return start + length; }
  bool operator==(const Extent&) const = default;

  uint32_t start = 0;
  uint32_t length = 0;
};

// The free extents of a data file, by address and by length. No two overlap or touch. It does no I/O.
class FreeList {
 public:
  uint32_t count() const { return static_cast<uint32_t>(by_start_.size()); }
  uint32_t bytes() const { return bytes_; }
  // In address order.
  std::vector<Extent> ToVector() const;

  std::optional<Extent> Nth(uint32_t position) const;
  // The first extent that ends after `position`: the one that holds it, or else the next.
  std::optional<Extent> From(uint32_t position) const;
  std::optional<Extent> Holding(uint32_t position) const;
  bool OverlapsFree(Extent extent) const;

  // An extent that starts inside a free one is ignored, and one that runs into a free one ends there.
  // False when memory is short.
  bool AddFreeExtent(Extent extent);
  void RemoveFreeNode(Extent extent);
  void RemoveOverlapping(Extent extent);
  void Clear();

  // Both take the last `size` bytes of the extent that fits best, and answer their address or 0.
  // Of equal extents the first is used.
  uint32_t AllocFromFree(uint32_t size);
  // Searches only those that start at or after `position`. Of equal extents that are too long the last is used.
  uint32_t AllocFromFree(uint32_t position, uint32_t size);

  // Whether the list has changed since it was saved or loaded.
  bool dirty() const { return dirty_; }
  void set_dirty(bool dirty) { dirty_ = dirty; }

  // Below this address nothing has been freed since the last ForgetFreed(), so no block boundary has moved there.
  uint32_t lowest_freed() const { return lowest_freed_; }
  void ForgetFreed() { lowest_freed_ = UINT32_MAX; }

 private:
  using ByStart = EMap<uint32_t, uint32_t>;

  std::optional<Extent> At(ByStart::const_iterator node) const;
  ByStart::const_iterator FirstEndingAfter(uint32_t position) const;
  bool Insert(Extent extent);
  // Reuses the nodes, so it cannot fail.
  void Reshape(ByStart::const_iterator node, Extent shape);
  void Erase(ByStart::const_iterator node);
  uint32_t TakeTail(ByStart::const_iterator node, uint32_t size);

  ByStart by_start_;                             // start -> length
  ESet<std::pair<uint32_t, uint32_t>> by_size_;  // length, start
  uint32_t bytes_ = 0;
  uint32_t lowest_freed_ = UINT32_MAX;
  bool dirty_ = false;
};

}  // namespace velmora
