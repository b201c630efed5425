/*
 * Tests an indicator that needs the number of traded shares from a server before it can compute.
 * EventfulSleep replaces the time source and calls AnswerIfAsked after each sleep of the test's
 * thread, so the answer arrives in the middle of the indicator's wait. A test sets
 * thousands_of_shares before it calls Watch, or resets it to keep the server silent.
 */
#include <functional>
#include <thread>

#include "indicator_test.h"
#include "operators/data/snapshot/op_snapshot.h"
#include "router/snapshot_messages.h"

namespace velmora {
namespace {

// Lets something happen whenever the test's own thread sleeps.
class EventfulSleep final : public TimeSource {
 public:
  EventfulSleep(FakeClock& clock, std::function<void()> event) : clock_(clock), event_(std::move(event)) {}

  Millis Now() override { return clock_.Now(); }
  void Sleep(Millis span) override {
    clock_.Sleep(span);
    // Runs the event after the fake clock has moved on. Sleeps of other threads only pass the
    // time.
    if (std::this_thread::get_id() == test_thread_) event_();
  }
  Millis BlockingSpan(Millis remaining) override { return clock_.BlockingSpan(remaining); }
  UnixTime Utc() override { return clock_.Utc(); }
  int32_t LocalOffset(UnixTime time) override { return clock_.LocalOffset(time); }

 private:
  FakeClock& clock_;
  const std::function<void()> event_;
  const std::thread::id test_thread_ = std::this_thread::get_id();
  // Declared last, so the other members are ready before calls can come in, and still exist when
  // the replacement ends.
  Replaceable<TimeSource>::Scope in_force_{*this};
};

// The server answers while the indicator waits, and only if it has been asked.
class OpFTCTest : public IndicatorTest {
 protected:
  OpFTCTest() {
    interval = "D";
    DefineSymbol("ABC");
  }
  // The body runs before the members are destroyed, so the threads end while sleep is still in
  // force.
  ~OpFTCTest() override { Unload(); }  // Its threads read the clock.

  void AnswerIfAsked() {
    if (!thousands_of_shares) return;
    UnderLock([&] {
      OpSnapshot& snapshot = Live<OpSnapshot>(OpType::kSnapshot);
      if (!snapshot.IsRequestPending()) return;
      const router::Message answer =
          router::SnapshotAnswer({.chunks = ChunkOfSlot(kFloatSlot), .server_id = 1},
                                 {.day = 100, .slots = {{kFloatSlot, *thousands_of_shares}}});
      snapshot.OnDataReceive(MessageType::kSnapshot, answer);
    });
  }

  static constexpr uint8_t kFloatSlot = 67;
  std::optional<uint32_t> thousands_of_shares = 1000;
  EventfulSleep sleep{clock, [this] { AnswerIfAsked(); }};
};

const std::vector<Bar> kBars = {
    {10, 11, 9, 10, 300'000}, {11, 13, 11, 12, 200'000}, {}, {12, 14, 12, 12, 500'000}, {9, 10, 8, 9, 300'000}};

// The float is 1,000,000 shares. Bar 3 reaches it with 500,000 + 200,000 + 300,000, which is three
// bars because the empty one does not count. Half the float is reached by bar 3 alone, and by bars
// 3 and 4 together. Bar 1 also reaches half, but has no second channel while the first is
// incomplete.
TEST_F(OpFTCTest, SpansTheBarsInWhichTheFloatWasTraded) {
  Publish(0, kBars);
  const Millis start = clock.Now();
  const Study channels = Watch("FTC(ABC,100,0)");
  EXPECT_LT(clock.Now() - start, 1000u) << "it went on waiting";
  EXPECT_THAT(channels.Read("Turn100", {1, 4}), AreNear({kAbsent, kAbsent, 3, 3}));
  EXPECT_THAT(channels.Read("Mid100", {3, 4}), AreNear({11.5, 11}));
  EXPECT_THAT(channels.Read("Turn50", {1, 4}), AreNear({kAbsent, kAbsent, 1, 2}));
  EXPECT_THAT(channels.Read("Lower50", {3, 4}), AreNear({12, 8}));
}

// Record 6 shows bar 4, whose 300,000 shares are 30% of the float. The first channel holds that
// bar alone, and the second finds no 500,000 within it and stays absent.
TEST_F(OpFTCTest, TheSecondChannelNeverOutgrowsTheFirstAndTheOffsetSurvivesInTheExpression) {
  Publish(0, kBars);
  const Study channels = Watch("FTC(ABC,30,2,60)");
  EXPECT_EQ(channels.Expression(), "FTC(ABC,30,2,50)");
  EXPECT_THAT(channels.Read("Upper100", {2, 6}), AreNear({11, 13, kAbsent, 14, 10}));
  EXPECT_THAT(channels.Read("Upper50", {2, 6}), AreNear({kAbsent, 13, kAbsent, 14, kAbsent}));
}

TEST_F(OpFTCTest, StaysEmptyWhenTheFloatNeverComes) {
  thousands_of_shares.reset();
  Publish(0, kBars);
  EXPECT_EQ(Watch("FTC(ABC,100,0)").At("Mid100", 4), kAbsent);
}

TEST_F(OpFTCTest, FedLiveShowsWhatOneFullPassShows) {
  // Ten thousand shares, because all bars of the script together trade less than a million and
  // would never fill a channel.
  thousands_of_shares = 10;
  ExpectLiveEqualsFullPass("FTC(ABC,100,-2,40)");
}

}  // namespace
}  // namespace velmora
