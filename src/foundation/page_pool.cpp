/*
 * Manages slots through a bitmap at the start of the reservation. Allocation takes the first clear
 * bit at or after hint_ and opens another group only when the active ones are full. Freeing clears
 * the bit, lowers hint_ and, when the last active group was touched, drops the empty groups at the
 * end along with their pages. A pool that is not reserved has a group limit of 0, so it gives out
 * null.
 */
#include "foundation/page_pool.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {
namespace {

constexpr uint8_t kFirstSlotBit = 0x80;

template <typename T>
constexpr T RoundUp(T value, uint32_t unit) {
  // RoundUp(13, 8) is 20 / 8 * 8 = 16. The sum before the division must fit T.
  return (value + unit - 1) / unit * unit;
}

}  // namespace

bool PagePool::Reserve(VirtualMemory& memory, uint32_t slot_count, uint32_t slot_size) {
  if (base()) return true;
  // Computed in 64 bits, so that an oversized request reaches the INT32_MAX check instead of
  // wrapping. That limit also keeps later 32-bit offsets in range.
  const uint64_t groups = RoundUp<uint64_t>(slot_count, kGroupSlots) / kGroupSlots;
  const uint64_t group_bytes = uint64_t{kGroupSlots} * slot_size;
  const uint64_t bitmap_bytes = RoundUp(groups, VirtualMemory::kPageSize);
  const uint64_t total = RoundUp(bitmap_bytes + groups * group_bytes, VirtualMemory::kGranuleSize);
  if (groups == 0 || slot_size == 0 || total > INT32_MAX) return false;

  uint8_t* reservation = memory.Reserve(static_cast<size_t>(total));
  if (!reservation) return false;
  memory_ = &memory;
  bitmap_.start = reservation;
  slots_.start = reservation + bitmap_bytes;
  reserved_bytes_ = static_cast<uint32_t>(total);
  slot_size_ = slot_size;
  // The rounding leaves room for more groups than were asked for; the reservation's last slot is never used.
  group_limit_ = static_cast<uint32_t>(std::min(bitmap_bytes, (total - bitmap_bytes - slot_size) / group_bytes));
  return true;
}

void PagePool::Release() {
  if (!base()) return;
  memory_->Release(bitmap_.start, reserved_bytes_);
  bitmap_ = slots_ = {};
  // With base() null again, a second Release does nothing and Reserve may be called anew.
  reserved_bytes_ = group_limit_ = active_groups_ = hint_ = slots_in_use_ = 0;
}

void* PagePool::AllocSlot() {
  SkipFullGroups();
  if (hint_ == active_groups_ && !OpenGroup()) return nullptr;
  uint8_t& group = bitmap_.start[hint_];
  // Counts the used slots at the front: 0b11010000 gives position 2, whose bit is 0x20. In group 3
  // that is slot 3 * 8 + 2 = 26.
  const auto position = static_cast<uint32_t>(std::countl_one(group));
  group |= static_cast<uint8_t>(kFirstSlotBit >> position);
  ++slots_in_use_;
  return slots_.start + (hint_ * kGroupSlots + position) * slot_size_;
}

// The slot must be in use and belong to this pool, since the count drops without a look at its
// bit.
void PagePool::FreeSlot(void* slot) {
  if (!slot) return;
  const uint32_t index = static_cast<uint32_t>(static_cast<uint8_t*>(slot) - slots_.start) / slot_size_;
  const uint32_t group = index / kGroupSlots;
  bitmap_.start[group] &= static_cast<uint8_t>(~(kFirstSlotBit >> (index % kGroupSlots)));
  --slots_in_use_;
  // Keeps every group before hint_ full now that this one has room.
  hint_ = std::min(hint_, group);
  if (group + 1 == active_groups_) DropEmptyTail();
}

// Looks at eight groups at a time: whole pages are committed, so a word that begins among the active groups can be
// read.
void PagePool::SkipFullGroups() {
  static_assert(std::endian::native == std::endian::little);
  // Also what ends the loop below: past this test, some active group has a clear bit.
  if (slots_in_use_ == active_groups_ * kGroupSlots) {
    hint_ = active_groups_;
    return;
  }
  constexpr uint32_t kWordGroups = sizeof(uint64_t);
  // Starting at a multiple of eight keeps each read inside one page. Groups before hint_ that
  // share the word are full and cannot be picked.
  for (uint32_t first = hint_ - hint_ % kWordGroups;; first += kWordGroups) {
    uint64_t word = 0;
    std::memcpy(&word, bitmap_.start + first, sizeof word);
    if (word == UINT64_MAX) continue;
    // In little-endian order the first group is the lowest byte, so the trailing ones divided by 8
    // count the full groups. Bytes FF FF 7F give 23 / 8 = 2.
    hint_ = first + static_cast<uint32_t>(std::countr_one(word)) / kGroupSlots;
    return;
  }
}

bool PagePool::OpenGroup() {
  if (active_groups_ == group_limit_) return false;
  const uint32_t groups = active_groups_ + 1;
  // The group counts as active only after both commits. If the second fails, the bitmap page stays
  // recorded as committed for the next attempt.
  if (!CommitUpTo(bitmap_, groups) || !CommitUpTo(slots_, groups * kGroupSlots * slot_size_)) return false;
  active_groups_ = groups;
  return true;
}

void PagePool::DropEmptyTail() {
  while (active_groups_ > 0 && bitmap_.start[active_groups_ - 1] == 0) --active_groups_;
  // The group just freed may itself have been dropped, which would leave hint_ beyond the active
  // groups.
  hint_ = std::min(hint_, active_groups_);
  DecommitBeyond(bitmap_, active_groups_);
  DecommitBeyond(slots_, active_groups_ * kGroupSlots * slot_size_);
}

bool PagePool::CommitUpTo(Area& area, uint32_t bytes) {
  const uint32_t needed = RoundUp(bytes, VirtualMemory::kPageSize);
  if (needed <= area.committed) return true;
  if (!memory_->Commit(area.start + area.committed, needed - area.committed)) return false;
  area.committed = needed;
  return true;
}

void PagePool::DecommitBeyond(Area& area, uint32_t bytes) {
  // Rounded up, so a page that is still partly in use stays committed.
  const uint32_t needed = RoundUp(bytes, VirtualMemory::kPageSize);
  if (needed >= area.committed) return;
  memory_->Decommit(area.start + needed, area.committed - needed);
  area.committed = needed;
}

}  // namespace velmora
