/*
 * Exercises the growing arrays on three points: how capacity rises, what slots hold after
 * shrinking or skipping, and that a refused call leaves the contents alone. Tests build their own
 * arrays and share no state. A ScarceMemory object makes allocations fail while it is in scope, so
 * whatever must succeed is set up before it. The sorted array comes last, where Find also yields
 * the place a missing key would take.
 */
#include "foundation/grow_array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/sorted_array.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

using testing::ElementsAre;

template <typename Array>
auto Elements(const Array& array) {
  // Parentheses matter: with braces, the vector would be deduced to hold the two iterators
  // themselves.
  return std::vector(array.begin(), array.end());
}

TEST(GrowArrayTest, GrowsByItsRule) {
  GrowArray<int> array;
  std::vector<size_t> capacities;
  while (array.size() < 50) {
    ASSERT_TRUE(array.Add(1));
    if (capacities.empty() || capacities.back() != array.capacity()) capacities.push_back(array.capacity());
  }
  // Past the first element the step is an eighth of the capacity, but at least 4: 37 / 8 gives 4
  // and so 41, then 41 / 8 gives 5 and so 46.
  EXPECT_THAT(capacities, ElementsAre(1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51));

  // An eighth of 20000 is 2500, but the step is capped at 1024. The 5000 passed below takes the
  // place of the step.
  ASSERT_TRUE(array.SetSize(20000) && array.Add(1));
  EXPECT_EQ(array.capacity(), 21024u);
  ASSERT_TRUE(array.SetSize(21025, 5000));
  EXPECT_EQ(array.capacity(), 26024u);
  ASSERT_TRUE(array.SetSize(0));
  EXPECT_EQ(array.data(), nullptr);
}

TEST(GrowArrayTest, DroppedAndSkippedSlotsReadAsZero) {
  GrowArray<int> array;
  ASSERT_TRUE(array.Add(1) && array.Add(3) && array.InsertAt(1, 2) && array.Add(4));
  array.RemoveAt(0);
  EXPECT_THAT(Elements(array), ElementsAre(2, 3, 4));
  // Slots 1 and 2 held 3 and 4 before the array shrank, and must not show them again.
  ASSERT_TRUE(array.SetSize(1) && array.SetAtGrow(4, 9));

  GrowArray<int> other;
  other.Swap(array);
  EXPECT_THAT(Elements(other), ElementsAre(2, 0, 0, 0, 9));
  EXPECT_TRUE(array.empty());
}

TEST(GrowArrayTest, RefusesWhatItCannotHoldAndStaysAsItWas) {
  GrowArray<uint32_t> array;
  ASSERT_TRUE(array.Add(7));
  EXPECT_FALSE(array.SetAtGrow(0xFFFFFFFF, 1));
  // The size needed is the index plus one, which wraps to 0 here.
  EXPECT_FALSE(array.SetAtGrow(SIZE_MAX, 1));
  // At 4 bytes each this is 0x100000004 bytes, which 32 bits would cut to 4.
  EXPECT_FALSE(array.SetSize(0x40000001));
  {
    const ScarceMemory scarce;
    EXPECT_FALSE(array.InsertAt(0, 1));
  }
  EXPECT_THAT(Elements(array), ElementsAre(7));

  ShortArray<uint8_t> short_array;
  // A full step would pass 32767, so the capacity stops there.
  ASSERT_TRUE(short_array.SetSize(32766) && short_array.Add(1));
  EXPECT_FALSE(short_array.Add(2));
  EXPECT_EQ(short_array.capacity(), 32767u);

  GuardedShortArray<uint64_t> guarded;
  EXPECT_FALSE(guarded.SetSize(8191));
  EXPECT_TRUE(guarded.SetSize(8190));
  EXPECT_FALSE(GuardedArray<uint32_t>().SetSize(0x1FFFFFFF));
}

TEST(GrowArrayTest, OwnedElementsAreFreedWhenDropped) {
  const auto witness = std::make_shared<int>();
  OwnedPtrArray<std::shared_ptr<int>> array;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(array.Add(std::make_unique<std::shared_ptr<int>>(witness)));
  ASSERT_TRUE(array.SetSize(1) && array.SetSize(3));
  // One count is the witness itself, the other is slot 0.
  EXPECT_EQ(witness.use_count(), 2);
  EXPECT_EQ(array[1], nullptr);
  array.RemoveAll();
  EXPECT_EQ(witness.use_count(), 1);
}

TEST(GrowArrayTest, ATextThatCannotBeCopiedLeavesTheOldOne) {
  StringArray texts;
  ASSERT_TRUE(texts.SetAtGrow(2, "first") && texts.SetAt(2, "second"));
  EXPECT_FALSE(texts[1]);
  const ScarceMemory scarce;
  EXPECT_FALSE(texts.SetAtGrow(2, "third"));
  EXPECT_EQ(texts.GetText(2), "second");
}

TEST(SortedArrayTest, FindsAnElementOrItsPlace) {
  SortedArray<uint32_t> array;
  size_t index = 99;
  EXPECT_EQ(array.Find(1u, &index), nullptr);
  EXPECT_EQ(index, 0u);

  // Read as signed, 0xF0000000 would be negative and sort first.
  ASSERT_TRUE(array.Insert(30) && array.Insert(10) && array.Insert(0xF0000000) && array.Insert(20));
  EXPECT_TRUE(array.Remove(0xF0000000));
  EXPECT_FALSE(array.Remove(15u));
  const std::pair<uint32_t, size_t> cases[] = {{5, 0}, {10, 0}, {15, 1}, {20, 1}, {25, 2}, {30, 2}, {35, 3}};
  for (const auto& [key, place] : cases) {
    EXPECT_EQ(array.Find(key, &index), key % 10 == 0 ? &array[place] : nullptr) << key;
    EXPECT_EQ(index, place) << key;
  }
}

}  // namespace
}  // namespace velmora
