#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/event.h"
#include "platform/thread.h"
#include "support/fake_clock.h"

namespace velmora {
namespace {

TEST(ClockTest, DeadlinesHoldAcrossTheWrap) {
  FakeClock clock;
  const Millis before = Clock::Now();
  const Deadline deadline = Deadline::After(60000);
  clock.Advance(59999);
  ASSERT_LT(Clock::Now(), before);
  EXPECT_TRUE(HasReached(Clock::Now(), before));
  EXPECT_FALSE(HasReached(before, Clock::Now()));
  EXPECT_EQ(deadline.Remaining(), 1u);
  clock.Advance(2);
  EXPECT_TRUE(deadline.HasPassed());
}

TEST(EventTest, OnlyAManualEventOutlastsAWait) {
  Event automatic;
  Event manual(Event::Kind::kManualReset);
  automatic.Set();
  manual.Set();
  EXPECT_TRUE(automatic.WaitFor(0));
  EXPECT_FALSE(automatic.WaitFor(0));
  EXPECT_TRUE(manual.WaitFor(0));
  EXPECT_TRUE(manual.WaitFor(0));
  manual.Reset();
  EXPECT_FALSE(manual.WaitFor(0));
}

TEST(EventTest, AWaitOnAnotherThreadEndsByTheLibrarysClock) {
  constexpr Millis kDay = 24 * 3600 * 1000;
  FakeClock clock;
  Event never;
  const Deadline deadline = Deadline::After(kDay);
  bool signalled = true;
  Thread waiter;
  ASSERT_TRUE(waiter.Start([&] { signalled = never.WaitUntil(deadline); }));
  EXPECT_FALSE(waiter.IsCurrent());
  clock.Advance(kDay);
  waiter.Join();
  EXPECT_FALSE(signalled);
  EXPECT_FALSE(waiter.IsStarted());
}

}  // namespace
}  // namespace velmora
