#include "platform/fault_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace velmora {
namespace {

void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

void DivideByZero() {
  volatile int number = 7;
  volatile int zero = 0;
  number = number / zero;
}

// 0 when nothing was thrown.
uint32_t FaultCodeOf(const std::function<void()>& body) {
  try {
    RunWithFaultTranslation(body);
    return 0;
  } catch (const structured_exception& fault) {
    EXPECT_NE(fault.GetAddress(), 0u);
    return fault.GetCode();
  }
}

TEST(FaultGuardTest, LetsResultsAndOrdinaryExceptionsThrough) {
  bool ran = false;
  EXPECT_EQ(FaultCodeOf([&] { ran = true; }), 0u);
  EXPECT_TRUE(ran);
  EXPECT_THROW(RunWithFaultTranslation([] { throw std::runtime_error("plain"); }), std::runtime_error);
}

TEST(FaultGuardTest, HardwareFaultsReachTheThreadsHandler) {
  if (!TranslatesFaults()) GTEST_SKIP() << "signals are left to the host on this system";
  std::thread([] {
    EXPECT_EQ(FaultCodeOf(WriteThroughNull), 0xC0000005u);
    EXPECT_EQ(FaultCodeOf(DivideByZero), 0xC0000094u);

    // A handler further in goes first, and the outer one is still in force afterwards.
    uint32_t inner = 0;
    const uint32_t outer = FaultCodeOf([&] {
      inner = FaultCodeOf(DivideByZero);
      WriteThroughNull();
    });
    EXPECT_EQ(inner, 0xC0000094u);
    EXPECT_EQ(outer, 0xC0000005u);
  }).join();
}

}  // namespace
}  // namespace velmora
