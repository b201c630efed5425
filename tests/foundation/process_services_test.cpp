/*
 * Checks three small services: an id allocator, a microsecond counter and a record of live
 * allocations. RecordedDialogs catches message boxes and debugger output, so it must be in place
 * before the code that reports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/cmap_alloc.h"
#include "foundation/hi_res_micros.h"
#include "foundation/id_allocator.h"
#include "support/eventually.h"
#include "support/recorded_dialogs.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

TEST(IdAllocatorTest, HandsOutTheLowestFreeId) {
  IdAllocator ids;
  for (int32_t id = 0; id < 128; ++id) ASSERT_EQ(ids.Alloc(), id);
  {
    const ScarceMemory scarce;
    // The 129th id needs more room. Failing must not use it up, so the retry below gets 128.
    EXPECT_EQ(ids.Alloc(), IdAllocator::kNoId);
  }
  EXPECT_EQ(ids.Alloc(), 128);

  for (const int32_t id : {50, 3, 3, -1, 130, 100000}) ids.Free(id);
  // 129 ids less 50 and 3. The second 3 and the ids never handed out change nothing.
  EXPECT_EQ(ids.ids_in_use(), 127u);
  for (const int32_t id : {3, 50, 129}) EXPECT_EQ(ids.Alloc(), id);
}

TEST(HiResMicrosTest, AdvancesAndWarnsOfTooFastACounter) {
  const RecordedDialogs dialogs;
  const uint32_t start = HiResMicros();
  EXPECT_TRUE(Eventually([&] { return HiResMicros() != start; }));
  EXPECT_EQ(CountsPerMicrosecond(3'579'545), 3u);
  // The quotient would be 0 and is raised to 1.
  EXPECT_EQ(CountsPerMicrosecond(1000), 1u);
  EXPECT_TRUE(dialogs.boxes().empty());
  // This frequency exceeds 32 bits, so it brings a warning and the fallback 1.
  EXPECT_EQ(CountsPerMicrosecond(5'000'000'000), 1u);
  EXPECT_EQ(dialogs.boxes().size(), 1u);
}

TEST(CMapAllocTest, ReportsWhatWasNeverRemoved) {
  const RecordedDialogs dialogs;
  const auto at = [](intptr_t address) { return reinterpret_cast<const void*>(address); };
  {
    // The inner block ends the map's life, and its destructor writes the report checked below.
    CMapAlloc map;
    map.Add(at(16), "freed");
    map.Add(at(32), "replaced");
    map.Add(at(32), "leaked");
    map.Remove(at(16));
    map.Remove(at(48));
  }
  EXPECT_EQ(dialogs.debugger_output(),
            "Unable to delete 48\nCMapAlloc::~DMapAlloc report\nItem 32: leaked\nDone with CMapAlloc dump: 1 items\n");
}

}  // namespace
}  // namespace velmora
