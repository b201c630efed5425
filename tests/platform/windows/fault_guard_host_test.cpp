#include <gtest/gtest.h>
#include <windows.h>

#include "platform/fault_guard.h"

namespace velmora {
namespace {

// IsBadReadPtr provokes an access violation and catches it itself, as code of the host may.
TEST(FaultGuardTest, LeavesFaultsToTheHandlersOfOtherCode) {
  bool was_bad = false;
  EXPECT_NO_THROW(RunWithFaultTranslation([&] { was_bad = IsBadReadPtr(reinterpret_cast<void*>(16), 1); }));
  EXPECT_TRUE(was_bad);
}

}  // namespace
}  // namespace velmora
