#pragma once

#include <cstdint>

#include "platform/virtual_memory.h"

namespace velmora {

// Equal slots in one reservation of address space: a bitmap of the slots in use, then the slots. The lowest free slot
// is given out first; pages are committed as the pool fills and given back from its end. Not synchronised.
class PagePool {
 public:
  PagePool() = default;
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;
  ~PagePool() { Release(); }

  // Does nothing to a pool that is already reserved.
  [[nodiscard]] bool Reserve(VirtualMemory& memory, uint32_t slot_count, uint32_t slot_size);
  void Release();

  // Null when the pool is full or a page cannot be committed.
  [[nodiscard]] void* AllocSlot();
  void FreeSlot(void* slot);

  bool Contains(const void* address) const {
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(bitmap_.start) < reserved_bytes_;
  }
  bool full() const { return slots_in_use_ == group_limit_ * kGroupSlots; }
  const uint8_t* base() const { return bitmap_.start; }
  uint32_t slot_size() const { return slot_size_; }
  uint32_t slots_in_use() const { return slots_in_use_; }
  uint32_t reserved_bytes() const { return reserved_bytes_; }
  uint32_t committed_bytes() const { return bitmap_.committed + slots_.committed; }

 private:
  static constexpr uint32_t kGroupSlots = 8;

  // A part of the reservation whose first pages are committed.
  struct Area {
    uint8_t* start = nullptr;
    uint32_t committed = 0;
  };

  void SkipFullGroups();
  bool OpenGroup();
  void DropEmptyTail();
  bool CommitUpTo(Area& area, uint32_t bytes);
  void DecommitBeyond(Area& area, uint32_t bytes);

  VirtualMemory* memory_ = nullptr;
  Area bitmap_;  // a byte for each group of eight slots, the first slot in the most significant bit
  Area slots_;
  uint32_t reserved_bytes_ = 0;
  uint32_t slot_size_ = 0;
  uint32_t group_limit_ = 0;
  uint32_t active_groups_ = 0;
  uint32_t hint_ = 0;  // every group before this one is full
  uint32_t slots_in_use_ = 0;
};

}  // namespace velmora
