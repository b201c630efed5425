/*
 * Checks how free extents are merged, clipped and handed out, first on a bare list and then
 * through a volume. An extent is a start and a length, and an answer of 0 means that nothing fits.
 */
#include "volume_testing.h"

namespace velmora {
namespace {

FreeList ListOf(const Extents& extents) {
  FreeList list;
  for (const Extent extent : extents) EXPECT_TRUE(list.AddFreeExtent(extent));
  return list;
}

TEST(FreeListTest, MergesAndClipsExtents) {
  const struct {
    Extents added, expected;
  } kCases[] = {
      {{{100, 50}, {150, 50}, {50, 50}}, {{50, 150}}},
      {{{100, 50}, {200, 50}, {150, 50}}, {{100, 150}}},
      {{{100, 50}, {110, 10}, {140, 50}, {100, 20}}, {{100, 50}}},
      {{{100, 50}, {80, 500}}, {{80, 70}}},
      {{{100, 50}, {100, 70}}, {{100, 70}}},
      {{{100, 50}, {200, 50}, {100, 120}}, {{100, 150}}},
  };
  for (const auto& [added, expected] : kCases) {
    const FreeList list = ListOf(added);
    EXPECT_EQ(list.ToVector(), expected);
    EXPECT_EQ(list.bytes(), expected.front().length);
  }
}

TEST(FreeListTest, TakesTheTailOfTheBestFit) {
  FreeList list = ListOf({{100, 90}, {200, 60}, {300, 60}, {400, 60}, {500, 40}});
  // The first of three equal fits gives its tail: 200 + 60 - 50 = 210.
  EXPECT_EQ(list.AllocFromFree(50), 210u);
  // With an address, only extents beyond it count, so the 90 bytes at 100 are out of reach below.
  EXPECT_EQ(list.AllocFromFree(200, 50), 410u);
  EXPECT_EQ(list.AllocFromFree(200, 40), 500u);
  EXPECT_EQ(list.AllocFromFree(200, 90), 0u);
  EXPECT_EQ(list.AllocFromFree(90), 100u);
  EXPECT_EQ(list.ToVector(), (Extents{{200, 10}, {300, 60}, {400, 10}}));
}

TEST_F(VolumeTest, AppendsABlockOfTenTimesTheMeanExtent) {
  Add(Block(1, 10, 20, 4000));
  for (uint32_t n = 1; n <= 20; ++n) {
    Add(Block(2, 100 * n, 100 * n + 1, 40));
    Add(Block(1, 100 * n, 100 * n + 1, 40));
  }
  ASSERT_TRUE(volume->DeleteKey(1));  // 4800 bytes in 21 extents.
  // Ten times the mean is 4800 * 10 / 21 = 2285. A block of that size goes to the end of the file;
  // one byte less takes the tail of the first extent.
  EXPECT_EQ(Add(Block(3, 10, 20, 2285)), 5620u);
  EXPECT_EQ(Add(Block(3, 30, 40, 2284)), 4020u - 2284);
}

}  // namespace
}  // namespace velmora
