/*
 * Checks the allocator through its own counters: bytes and blocks handed out, and pages reserved
 * and committed from the system. Small requests come from pools of equal slots, while large ones,
 * and small ones that no pool can serve, go to the heap with a header that is counted too. The
 * system's memory sits behind an interface, so a test can make it refuse. The last tests use the
 * shared instance that objects, containers and texts draw on.
 */
#include "foundation/emalloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_dictionary.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

// Passes everything to the real system memory unless a flag is set, so refusals can start and stop
// in the middle of a test.
class FaultyMemory final : public VirtualMemory {
 public:
  uint8_t* Reserve(size_t size) override { return refuses_reserve ? nullptr : System().Reserve(size); }
  void Release(uint8_t* reservation, size_t size) override { System().Release(reservation, size); }
  bool Commit(uint8_t* pages, size_t size) override { return !refuses_commit && System().Commit(pages, size); }
  void Decommit(uint8_t* pages, size_t size) override { System().Decommit(pages, size); }

  bool refuses_reserve = false;
  bool refuses_commit = false;
};

class EMallocTest : public testing::Test {
 protected:
  // Fixes the size of the pools, on which the reserved byte counts expected below depend.
  EMallocTest() { allocator.SetPoolStep(131072); }

  std::vector<void*> Take(size_t count, size_t size) {
    std::vector<void*> blocks(count);
    for (void*& block : blocks) block = allocator.Malloc(size);
    return blocks;
  }
  void Return(const std::vector<void*>& blocks) {
    for (void* block : blocks) allocator.Free(block);
  }

  FaultyMemory memory;
  EMalloc allocator{memory};
};

// Up to 1024 bytes the rounded slot size is counted, so 161 counts as 168. Above that it is the
// exact size plus four bytes of header, so 1025 counts as 1029. Even a request for 0 bytes takes a
// slot of 2.
TEST_F(EMallocTest, RoundsSmallRequestsAndCountsLargeOnesWithTheirHeader) {
  const std::pair<size_t, uint32_t> cases[] = {{0, 2},     {1, 2},       {48, 48},    {49, 52},
                                               {52, 52},   {160, 160},   {161, 168},  {512, 512},
                                               {513, 528}, {1024, 1024}, {1025, 1029}};
  for (const auto& [size, counted] : cases) {
    void* block = allocator.Malloc(size);
    EXPECT_EQ(allocator.GetTotalBytes(), counted) << size;
    // Freed before the next case, so that the total stands for one block at a time.
    allocator.Free(block);
  }
  allocator.Free(nullptr);
  EXPECT_EQ(allocator.GetTotalBlocks(), 0u);
}

TEST_F(EMallocTest, AlignsBlocksForWhatTheyCanHold) {
  // Takes two blocks of each size, because the first slot alone could be aligned by its place in
  // the pool.
  for (size_t size = 1; size <= 1100; ++size) {
    const auto blocks = Take(2, size);
    // The lowest set bit of the size, capped at two pointers. A size of 48 asks for 16 where
    // pointers have eight bytes, and 1100 asks for 4.
    const size_t alignment = std::min(size & (0 - size), 2 * sizeof(void*));
    for (void* block : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << size;
    Return(blocks);
  }
}

TEST_F(EMallocTest, ReusesTheLowestFreeSlot) {
  const auto blocks = Take(200, 52);
  // The last block lies exactly 199 slots behind the first, so there are no gaps or headers
  // between them.
  EXPECT_EQ(static_cast<char*>(blocks[199]) - static_cast<char*>(blocks[0]), 199 * 52);
  Return({blocks[3], blocks[150], blocks[70]});
  // A request for 49 rounds to the same slots of 52. They come back in order of address, not in
  // the order they were freed.
  EXPECT_EQ(Take(3, 49), (std::vector{blocks[3], blocks[70], blocks[150]}));
}

TEST_F(EMallocTest, GivesPagesBackOnlyFromTheTail) {
  // Eight blocks of 1024 fill one step of 8192 bytes, so the 17 blocks need three steps on top of
  // the first 4096 bytes.
  const auto first_group = Take(8, 1024);
  const auto second_group = Take(8, 1024);
  void* last = allocator.Malloc(1024);
  EXPECT_EQ(allocator.GetReservedBytes(), 196608u);
  EXPECT_EQ(allocator.GetCommittedBytes(), 4096u + 3 * 8192);
  Return(second_group);
  // The second group is empty, but the last block lies behind it, so its pages stay.
  EXPECT_EQ(allocator.GetCommittedBytes(), 4096u + 3 * 8192);
  allocator.Free(last);
  // With the last block gone, the tail reaches back over the empty second group, and both steps
  // are returned together.
  EXPECT_EQ(allocator.GetCommittedBytes(), 4096u + 8192);
  Return(first_group);
  EXPECT_EQ(allocator.GetCommittedBytes(), 0u);
}

TEST_F(EMallocTest, GoesToTheHeapWhenAClassIsExhausted) {
  // Pool n of this class has 128 n + 56 usable slots.
  const auto pooled = Take(128 * 36 + 56 * 8, 1024);
  EXPECT_EQ(allocator.GetTotalBytes(), pooled.size() * 1024);
  void* on_heap = allocator.Malloc(1024);
  // The next block comes from the heap and counts 1028, its size and the four bytes of header.
  EXPECT_EQ(allocator.GetTotalBytes(), pooled.size() * 1024 + 1028);
  allocator.Free(on_heap);
  Return(pooled);
  EXPECT_EQ(allocator.GetTotalBytes(), 0u);
}

TEST_F(EMallocTest, GoesToTheHeapWhileTheSystemRefusesPages) {
  for (bool* refusal : {&memory.refuses_reserve, &memory.refuses_commit}) {
    *refusal = true;
    void* block = allocator.Malloc(10);
    // 10 bytes and the header, which shows that the heap served a request small enough for a pool.
    EXPECT_EQ(allocator.GetTotalBytes(), 14u);
    allocator.Free(block);
    *refusal = false;
  }
  Take(1, 10);
  // Without a header this time: an earlier refusal does not keep the allocator from trying the
  // pools again.
  EXPECT_EQ(allocator.GetTotalBytes(), 10u);
}

TEST_F(EMallocTest, AfterClosingEachPoolGoesWithItsLastBlock) {
  // Leaves a pool behind that is empty when the allocator closes, while the next one still holds a
  // block.
  Return(Take(1, 16));
  const auto late = Take(1, 32);
  allocator.Close();
  // Just one pool is left. The empty one went at closing; the other has to stay as long as its
  // block is in use.
  EXPECT_EQ(allocator.GetReservedBytes(), 196608u);
  // Memory can still be had after closing, and leaves nothing reserved once it is returned.
  Return(Take(1, 64));
  Return(late);
  EXPECT_EQ(allocator.GetReservedBytes(), 0u);
  EXPECT_EQ(allocator.GetTotalBlocks(), 0u);
}

TEST_F(EMallocTest, FormatsItsStatistics) {
  // One pooled block counted as 52 and one heap block counted as 2004, which the statistics show
  // apart and as a sum of 2056.
  const std::vector blocks{allocator.Malloc(49), allocator.Malloc(2000)};
  EXPECT_EQ(allocator.FormatStats(1), "Bytes: 52+2004=2056 (1M), Pool: 8192/196608 Blocks:1+1=2, #Alloc: 2 Errs = 0\n");
  EXPECT_EQ(allocator.FormatStats(0), "Bytes:52+2004=2056 (1M) Blks:1+1=2 #Alloc: 2 E=0 CS 0/0\n");
  Return(blocks);
}

TEST_F(EMallocTest, BlocksOfSeveralThreadsNeverOverlap) {
  const auto churn = [&](uint8_t seed) {
    std::mt19937 random(seed);
    // The spans start out empty, so the first check of each entry compares zero with zero and the
    // first Free gets null.
    std::vector<std::span<uint8_t>> live(250);
    for (int step = 0; step < 10000; ++step) {
      const size_t index = random() % live.size();
      std::span<uint8_t>& block = live[index];
      const auto mark = static_cast<uint8_t>(index + seed);
      // Before a block is freed, all its bytes must still carry its mark. A foreign mark means
      // that another block was laid over it.
      ASSERT_EQ(std::ranges::count(block, mark), std::ssize(block));
      allocator.Free(block.data());
      // Half of the sizes stay below 40 to crowd the small classes; the others reach 1099 and so
      // also go to the heap.
      const size_t size = random() % 2 ? random() % 40 : random() % 1100;
      block = {static_cast<uint8_t*>(allocator.Malloc(size)), size};
      std::ranges::fill(block, mark);
    }
    for (const auto block : live) allocator.Free(block.data());
  };
  std::thread other(churn, 1);
  churn(2);
  // The totals are meaningful only after the other thread has freed its blocks as well.
  other.join();
  EXPECT_EQ(allocator.GetTotalBytes(), 0u);
  EXPECT_EQ(allocator.GetCommittedBytes(), 0u);
}

TEST(MemoryTest, ObjectsAndContainersLiveOnEMalloc) {
  struct Thing : Pooled {
    double value = 1;
  };
  const uint32_t before = EMalloc::Instance().GetTotalBlocks();
  const auto thing = std::make_unique<Thing>();
  EVector<int> numbers(3);
  // One block for the object and one for the vector's elements.
  EXPECT_EQ(EMalloc::Instance().GetTotalBlocks(), before + 2);

  const ScarceMemory scarce;
  // Running out shows in three ways: an object comes back as null, a text as empty, and a
  // container throws, as the standard containers have no other way to report it.
  EXPECT_EQ(std::make_unique<Thing>(), nullptr);
  EXPECT_FALSE(OwnedText::Copy("text"));
  EXPECT_THROW(numbers.resize(100), std::bad_alloc);
}

// Runs before main, while static objects are still being set up. The order between source files is
// not fixed, so the dictionary has to be ready whenever it is first used.
const uint32_t kIdTakenDuringStartUp = GlobalDictionary().FindOrAdd("interned by a static object");

TEST(MemoryTest, SharedObjectsAreReadyBeforeOtherStaticObjects) {
  EXPECT_EQ(GlobalDictionary().GetText(kIdTakenDuringStartUp), "interned by a static object");
}

}  // namespace
}  // namespace velmora
