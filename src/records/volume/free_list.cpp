/*
 * Mirrors the free space in two containers: by_start_ finds neighbours and positions, by_size_
 * finds the best fit. Insert, Reshape, Erase and Clear alone change them, and keep both in step
 * with bytes_ and dirty_; an entry in one without its twin would break the lookup from size to
 * start. Freed extents merge with their neighbours, and allocations are cut from an extent's end.
 */
#include "records/volume/free_list.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace velmora {
namespace {

Extent ExtentOf(const std::pair<const uint32_t, uint32_t>& node) { return {node.first, node.second}; }

}  // namespace

std::vector<Extent> FreeList::ToVector() const {
  std::vector<Extent> extents;
  std::ranges::transform(by_start_, std::back_inserter(extents), ExtentOf);
  return extents;
}

std::optional<Extent> FreeList::At(ByStart::const_iterator node) const {
  return node == by_start_.end() ? std::nullopt : std::optional(ExtentOf(*node));
}

// As extents never overlap, only the last one that starts at or before `position` can hold it.
// With {100, 50} free, 149 finds that extent and 150 the one after it.
FreeList::ByStart::const_iterator FreeList::FirstEndingAfter(uint32_t position) const {
  const auto next = by_start_.upper_bound(position);
  return next != by_start_.begin() && ExtentOf(*std::prev(next)).end() > position ? std::prev(next) : next;
}

std::optional<Extent> FreeList::Nth(uint32_t position) const {
  return At(std::next(by_start_.begin(), static_cast<ptrdiff_t>(std::min(position, count()))));
}

std::optional<Extent> FreeList::From(uint32_t position) const { return At(FirstEndingAfter(position)); }

std::optional<Extent> FreeList::Holding(uint32_t position) const {
  const auto extent = From(position);
  return extent && extent->start <= position ? extent : std::nullopt;
}

bool FreeList::OverlapsFree(Extent extent) const {
  const auto free = From(extent.start);
  return free && free->start < extent.end();
}

bool FreeList::AddFreeExtent(Extent extent) {
  if (extent.length == 0) return true;
  const auto next = by_start_.upper_bound(extent.start);
  const auto previous = next == by_start_.begin() ? by_start_.end() : std::prev(next);
  uint32_t start = extent.start;
  uint32_t end = extent.end();

  // With {100, 50} and {180, 20} free, adding {150, 30} touches both: the later node is erased and
  // the earlier becomes {100, 100}.
  const auto before = At(previous);
  const bool joins_previous = before && before->end() >= start;
  if (joins_previous) {
    const bool starts_inside = before->start < start && start < before->end();
    if (starts_inside || end <= before->end()) return true;
    start = before->start;
  }
  const auto after = At(next);
  const bool joins_next = after && after->start <= end;
  if (joins_next) end = after->end();

  lowest_freed_ = std::min(lowest_freed_, start);
  const Extent merged{start, end - start};
  // Joins reuse existing nodes, so only an extent that touches no other can run short of memory.
  if (!joins_previous && !joins_next) return Insert(merged);
  if (joins_previous && joins_next) Erase(next);
  Reshape(joins_previous ? previous : next, merged);
  return true;
}

void FreeList::RemoveFreeNode(Extent extent) {
  if (const auto node = by_start_.find(extent.start); node != by_start_.end()) Erase(node);
}

// Whole extents go, even the parts that lie outside `extent`.
void FreeList::RemoveOverlapping(Extent extent) {
  while (OverlapsFree(extent)) Erase(FirstEndingAfter(extent.start));
}

void FreeList::Clear() {
  by_start_.clear();
  by_size_.clear();
  bytes_ = 0;
  dirty_ = true;
}

uint32_t FreeList::AllocFromFree(uint32_t size) {
  // {size, 0} sorts ahead of the extents of that length, so this is the shortest that fits and,
  // among equals, the lowest.
  const auto best = by_size_.lower_bound({size, 0});
  return best == by_size_.end() ? 0 : TakeTail(by_start_.find(best->second), size);
}

uint32_t FreeList::AllocFromFree(uint32_t position, uint32_t size) {
  auto node = by_start_.lower_bound(position);
  // Nothing starts before `position`, so the size index can answer without a scan.
  if (node == by_start_.begin()) return AllocFromFree(size);
  auto best = by_start_.end();
  for (; node != by_start_.end(); ++node) {
    if (node->second == size) return TakeTail(node, size);
    if (node->second > size && (best == by_start_.end() || node->second <= best->second)) best = node;
  }
  return best == by_start_.end() ? 0 : TakeTail(best, size);
}

// The start stays and only the length shrinks: taking 30 from {300, 40} leaves {300, 10} and
// answers 310.
uint32_t FreeList::TakeTail(ByStart::const_iterator node, uint32_t size) {
  const Extent rest{node->first, node->second - size};
  if (rest.length == 0) {
    Erase(node);
  } else {
    Reshape(node, rest);
  }
  return rest.end();
}

bool FreeList::Insert(Extent extent) {
  try {
    by_start_.emplace(extent.start, extent.length);
    by_size_.emplace(extent.length, extent.start);
  } catch (const std::bad_alloc&) {
    // Undoes the first emplace when the second threw, so that the containers still agree.
    by_start_.erase(extent.start);
    return false;
  }
  bytes_ += extent.length;
  dirty_ = true;
  return true;
}

void FreeList::Reshape(ByStart::const_iterator node, Extent shape) {
  // When the extent shrinks, the unsigned difference wraps, and the sum wraps back to the right
  // total.
  bytes_ += shape.length - node->second;
  dirty_ = true;

  // The by_size_ entry is found by the old length and start, so this must precede the change to
  // the by_start_ node.
  auto sized = by_size_.extract({node->second, node->first});
  sized.value() = {shape.length, shape.start};
  by_size_.insert(std::move(sized));

  const auto place = std::next(node);
  auto placed = by_start_.extract(node);
  placed.key() = shape.start;
  placed.mapped() = shape.length;
  by_start_.insert(place, std::move(placed));
}

void FreeList::Erase(ByStart::const_iterator node) {
  bytes_ -= node->second;
  dirty_ = true;
  by_size_.erase({node->second, node->first});
  by_start_.erase(node);
}

}  // namespace velmora
