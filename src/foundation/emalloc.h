#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/page_pool.h"
#include "platform/virtual_memory.h"

namespace velmora {

// The library's allocator. Requests of up to 1024 bytes are rounded into 128 size classes of up to eight pools each;
// larger ones, and those that the pools cannot serve, go to the C heap. Any thread may call, holding any lock: this
// one is the innermost. Most code reaches it through memory.h.
class EMalloc {
 public:
  static constexpr uint32_t kLargestPooled = 1024;
  static constexpr uint32_t kClassCount = 128;
  static constexpr uint32_t kPoolsPerClass = 8;
  static constexpr uint32_t kDefaultPoolStep = 4 << 20;

  // The process-wide one. It is built before the library's other static objects and never destroyed, only closed.
  static EMalloc& Instance();

  explicit EMalloc(VirtualMemory& memory = VirtualMemory::System());

  // Null for a request above the largest, and when memory is short.
  [[nodiscard]] void* Malloc(size_t size) noexcept;
  // Null is ignored.
  void Free(void* block) noexcept;

  // Gives back each pool now or when its last block is freed. Later requests go to the heap.
  void Close();

  void SetMaxRequest(int32_t size) { max_request_.store(size, std::memory_order_relaxed); }
  // The n-th pool of a class is reserved for n steps' worth of slots. With 0 no more pools are reserved.
  void SetPoolStep(uint32_t bytes) noexcept;

  // Pooled blocks count with their rounded size, heap blocks with their size plus 4.
  uint32_t GetTotalBytes() const;
  uint32_t GetTotalBlocks() const;
  uint32_t GetCommittedBytes() const { return SumOverPools(&PagePool::committed_bytes); }
  uint32_t GetReservedBytes() const { return SumOverPools(&PagePool::reserved_bytes); }
  // One line. Form 1 shows what the pools have committed and reserved; any other is the short one.
  std::string FormatStats(uint16_t form) const;

 private:
  struct Counters {
    uint32_t calls = 0;
    uint32_t pool_blocks = 0;
    uint32_t pool_bytes = 0;
    uint32_t heap_blocks = 0;
    uint32_t heap_bytes = 0;
  };

  static constexpr size_t kDirectorySize = 1 << 16;

  Counters counters() const;
  uint32_t SumOverPools(uint32_t (PagePool::*measure)() const) const;

  // All of these need the lock.
  void* TakeSlot(size_t size);
  void ReturnSlot(PagePool& pool, void* slot);
  bool ReservePool(size_t index, uint32_t slot_size);
  PagePool* FindPool(const void* block);

  VirtualMemory& memory_;
  std::atomic<int32_t> max_request_ = INT32_MAX;

  mutable std::mutex mutex_;  // guards all below
  uint32_t pool_step_ = kDefaultPoolStep;
  bool closed_ = false;
  Counters counters_;
  std::array<PagePool, kClassCount * kPoolsPerClass> pools_;
  // An open hash table from each granule of address space that a pool covers to that pool's index plus one.
  std::array<uint16_t, kDirectorySize> directory_{};
  size_t directory_entries_ = 0;
};

}  // namespace velmora
