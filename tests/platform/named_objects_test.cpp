#include "platform/named_objects.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NamedMemoryTest, LastsForAsLongAsAnyoneHoldsIt) {
  EXPECT_FALSE(NamedMemory::Open("memory"));
  auto first = NamedMemory::Create("memory", 4);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->created());
  first->bytes()[3] = 42;

  auto second = NamedMemory::Create("memory", 4);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->created());
  first.reset();
  auto third = NamedMemory::Open("memory");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->bytes()[3], 42);

  second.reset();
  third.reset();
  const auto fresh = NamedMemory::Create("memory", 4);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->created());
  EXPECT_EQ(fresh->bytes()[3], 0);
}

TEST(NamedSemaphoreTest, ExistsWhileItIsHeld) {
  EXPECT_FALSE(NamedSemaphore::Exists("service"));
  auto semaphore = NamedSemaphore::Create("service");
  EXPECT_TRUE(NamedSemaphore::Exists("service"));
  EXPECT_TRUE(NamedSemaphore::Exists("service"));
  semaphore.reset();
  EXPECT_FALSE(NamedSemaphore::Exists("service"));
}

}  // namespace
}  // namespace velmora
