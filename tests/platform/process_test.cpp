#include "platform/process.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ProcessTest, KnowsWhetherAProcessIsAlive) {
  EXPECT_TRUE(IsProcessAlive(CurrentProcessNumber()));
  // Beyond the largest number that Linux gives, and no multiple of 4 as Windows gives.
  EXPECT_FALSE(IsProcessAlive(4'194'305));
  EXPECT_FALSE(IsProcessAlive(0));
  EXPECT_FALSE(IsProcessAlive(UINT32_MAX));
}

}  // namespace
}  // namespace velmora
