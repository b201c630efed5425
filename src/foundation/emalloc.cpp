/*
 * Serves blocks from pools of equal-sized slots, or from the C heap when no pool can. Malloc has
 * TakeSlot try the pools of the request's size class in order, and ReservePool adds a pool on
 * first need and enters its granules in the directory. Free asks the directory which pool covers a
 * block; a block of none must have a heap header in front. One mutex guards pools, directory and
 * counters, while the C heap is called outside it.
 */
#include "foundation/emalloc.h"

#include <cstdlib>
#include <cstring>

#include "foundation/debug_log.h"
#include "foundation/static_order.h"
#include "foundation/text.h"
#include "platform/thread.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER
#endif
#endif

namespace velmora {
namespace {

#ifdef VELMORA_ADDRESS_SANITIZER
constexpr uint32_t kLibraryPoolStep = 0;  // pools would hide overruns and leaks
#else
constexpr uint32_t kLibraryPoolStep = 131072;
#endif

struct SizeClass {
  uint16_t slot_size;
  uint16_t number;
};

// The steps widen with the size: slots of up to 48 bytes are classes 0 to 23, up to 160 classes 24
// to 51, up to 512 classes 52 to 95 and up to 1024 classes 96 to 127.
constexpr uint32_t NextSlotSize(uint32_t size) { return size + (size < 48 ? 2 : size < 160 ? 4 : size < 512 ? 8 : 16); }

// By request size.
constexpr auto kSizeClasses = [] {
  std::array<SizeClass, EMalloc::kLargestPooled + 1> table{};
  SizeClass current{2, 0};
  for (size_t size = 0; size < table.size(); ++size) {
    // One step is enough, as the size grows by 1 and the slot by at least 2. Size 49 moves from
    // slot 48 to slot 52, class 24, which then serves 50 to 52 too.
    if (size > current.slot_size) {
      current = {static_cast<uint16_t>(NextSlotSize(current.slot_size)), static_cast<uint16_t>(current.number + 1)};
    }
    table[size] = current;
  }
  return table;
}();
static_assert(kSizeClasses.back().number == EMalloc::kClassCount - 1);

// Stands in front of a heap block, padded so that the block keeps malloc's alignment.
constexpr size_t kHeapHeaderSize = alignof(std::max_align_t);

// Malloc has refused sizes above INT32_MAX, so adding the 4 bytes cannot wrap.
uint32_t CountedSize(size_t size) { return static_cast<uint32_t>(size + sizeof(uint32_t)); }

void* AllocateOnHeap(size_t size) {
  const uint32_t counted = CountedSize(size);
  auto* header = static_cast<uint8_t*>(std::malloc(kHeapHeaderSize + size));
  if (!header) {
    DebugLog("EMalloc.dbg", 1, "EMalloc::Malloc failed for %d\n", counted);
    return nullptr;
  }
  std::memcpy(header, &counted, sizeof counted);
  return header + kHeapHeaderSize;
}

// Scatters neighbouring granules, so that the directory has no long runs. No two within 4 GiB share a place.
uint16_t DirectoryPlace(const void* address) {
  // 40503 is odd, so multiplying modulo 2^16 takes 65536 consecutive granules to as many different
  // places.
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(address) / VirtualMemory::kGranuleSize * 40503);
}

// Leaves the allocator usable after the library's static objects are gone, for a thread that is still running then.
union ProcessAllocator {
  ProcessAllocator() : allocator() { allocator.SetPoolStep(kLibraryPoolStep); }
  ~ProcessAllocator() {
    // A thread that the system has ended may hold the lock for good.
    if (!WereThreadsKilled()) allocator.Close();
  }

  // A union does not destroy its members, so after Close this object still has its mutex, counters
  // and directory.
  EMalloc allocator;
};

[[gnu::init_priority(kAllocatorOrder)]] ProcessAllocator process_allocator;

}  // namespace

EMalloc& EMalloc::Instance() { return process_allocator.allocator; }

EMalloc::EMalloc(VirtualMemory& memory) : memory_(memory) {}

void* EMalloc::Malloc(size_t size) noexcept {
  // The first test keeps the cast from turning a huge size negative.
  if (size > INT32_MAX || static_cast<int32_t>(size) > max_request_.load(std::memory_order_relaxed)) return nullptr;
  {
    const std::lock_guard lock(mutex_);
    ++counters_.calls;
    if (void* slot = TakeSlot(size)) return slot;
    ++counters_.heap_blocks;
    counters_.heap_bytes += CountedSize(size);
  }
  return AllocateOnHeap(size);
}

void EMalloc::Free(void* block) noexcept {
  if (!block) return;
  std::unique_lock lock(mutex_);
  // Must come before the header is read: the bytes in front of a pool slot are not a heap header.
  if (PagePool* pool = FindPool(block)) return ReturnSlot(*pool, block);

  uint8_t* header = static_cast<uint8_t*>(block) - kHeapHeaderSize;
  uint32_t counted = 0;
  std::memcpy(&counted, header, sizeof counted);
  --counters_.heap_blocks;
  counters_.heap_bytes -= counted;
  lock.unlock();
  std::free(header);
}

void* EMalloc::TakeSlot(size_t size) {
  if (size > kLargestPooled || closed_) return nullptr;
  const SizeClass size_class = kSizeClasses[size];
  const size_t first = size_class.number * kPoolsPerClass;
  // A pool without a base marks the end of those reserved so far, so a later pool is reserved only
  // when the earlier ones are full.
  for (size_t index = first; index < first + kPoolsPerClass; ++index) {
    PagePool& pool = pools_[index];
    if (!pool.base() && !ReservePool(index, size_class.slot_size)) return nullptr;
    if (pool.full()) continue;
    void* slot = pool.AllocSlot();
    if (!slot) return nullptr;
    ++counters_.pool_blocks;
    counters_.pool_bytes += size_class.slot_size;
    return slot;
  }
  return nullptr;
}

void EMalloc::ReturnSlot(PagePool& pool, void* slot) {
  pool.FreeSlot(slot);
  --counters_.pool_blocks;
  // Read the slot size before the release below: after Close, a pool goes when its last slot comes
  // back.
  counters_.pool_bytes -= pool.slot_size();
  if (closed_ && pool.slots_in_use() == 0) pool.Release();
}

bool EMalloc::ReservePool(size_t index, uint32_t slot_size) {
  // With a step of 131072, the third pool of the 100-byte class gets 393216 bytes, or 3932 slots.
  // 64 bits keep the product from wrapping before the test against INT32_MAX.
  const uint64_t budget = uint64_t{pool_step_} * (index % kPoolsPerClass + 1);
  // A pool has fewer than 2^15 granules, so the directory always keeps empty places to end a search.
  if (budget > INT32_MAX || directory_entries_ >= kDirectorySize / 2) return false;
  PagePool& pool = pools_[index];
  if (!pool.Reserve(memory_, static_cast<uint32_t>(budget / slot_size), slot_size)) return false;

  for (uint32_t offset = 0; offset < pool.reserved_bytes(); offset += VirtualMemory::kGranuleSize) {
    // Linear probing: the 16-bit place wraps from 65535 to 0.
    uint16_t place = DirectoryPlace(pool.base() + offset);
    while (directory_[place] != 0) ++place;
    directory_[place] = static_cast<uint16_t>(index + 1);
    ++directory_entries_;
  }
  return true;
}

PagePool* EMalloc::FindPool(const void* block) {
  // Entries are never taken out, so no gap can cut a search short. Granules that compete for a
  // place lie one after another, hence the Contains test on each.
  for (uint16_t place = DirectoryPlace(block); directory_[place] != 0; ++place) {
    PagePool& pool = pools_[directory_[place] - 1u];
    if (pool.Contains(block)) return &pool;
  }
  return nullptr;
}

void EMalloc::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  for (PagePool& pool : pools_) {
    if (pool.slots_in_use() == 0) pool.Release();
  }
}

void EMalloc::SetPoolStep(uint32_t bytes) noexcept {
  const std::lock_guard lock(mutex_);
  pool_step_ = bytes;
}

EMalloc::Counters EMalloc::counters() const {
  const std::lock_guard lock(mutex_);
  return counters_;
}

uint32_t EMalloc::GetTotalBytes() const {
  const Counters now = counters();
  return now.pool_bytes + now.heap_bytes;
}

uint32_t EMalloc::GetTotalBlocks() const {
  const Counters now = counters();
  return now.pool_blocks + now.heap_blocks;
}

// Takes the lock itself, so a caller must not hold it.
uint32_t EMalloc::SumOverPools(uint32_t (PagePool::*measure)() const) const {
  const std::lock_guard lock(mutex_);
  uint32_t sum = 0;
  for (const PagePool& pool : pools_) sum += (pool.*measure)();
  return sum;
}

// Errors and lock contention have their places in the lines, but nothing counts them.
std::string EMalloc::FormatStats(uint16_t form) const {
  const Counters now = counters();
  const uint32_t bytes = now.pool_bytes + now.heap_bytes;
  const uint32_t blocks = now.pool_blocks + now.heap_blocks;
  // Rounded up: 1 byte shows as 1M, 1048577 bytes as 2M.
  const uint64_t mebibytes = (uint64_t{bytes} + 0xFFFFF) >> 20;
  if (form == 1) {
    return Format("Bytes: %ld+%ld=%ld (%ldM), Pool: %ld/%ld Blocks:%ld+%ld=%ld, #Alloc: %u Errs = %d\n", now.pool_bytes,
                  now.heap_bytes, bytes, mebibytes, GetCommittedBytes(), GetReservedBytes(), now.pool_blocks,
                  now.heap_blocks, blocks, now.calls, 0);
  }
  return Format("Bytes:%ld+%ld=%ld (%ldM) Blks:%ld+%ld=%ld #Alloc: %u E=%d CS %d/%d\n", now.pool_bytes, now.heap_bytes,
                bytes, mebibytes, now.pool_blocks, now.heap_blocks, blocks, now.calls, 0, 0, 0);
}

}  // namespace velmora
