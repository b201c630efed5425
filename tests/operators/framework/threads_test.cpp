// Sinks, hosts and the dispatch thread against each other. Run these under the thread sanitizer too.

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>

#include "series_test.h"
#include "support/eventually.h"
#include "support/latch.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class ThreadsTest : public SeriesTest {
 protected:
  // Makes the set's sink hear kComplete on a thread of its own.
  static std::jthread CompleteOnAnotherThread(TRecordSet& set) {
    // The returned thread joins when it is destroyed, so the caller decides by its scope when the
    // call must be over.
    return std::jthread([&set] { set.SetNRecs(1, true); });
  }

  // A set on loaded records, whose sink has heard nothing yet.
  std::unique_ptr<TRecordSet> Loaded(std::string_view request, RecordingSink& listener) {
    auto set = Watch(request, listener);
    Publish({-9, 0});
    // Drops the calls that the loading itself caused, so that a test sees only its own.
    listener.Take();
    return set;
  }
};

TEST_F(ThreadsTest, ASinkRunsWithoutTheLockAndMayThrow) {
  const auto set = Loaded("MA(ABC),1", sink);
  sink.then = [&](TRecordSet*, SinkCall) {
    // Another thread reads the set while the sink waits for it. Were the lock held during the
    // call, the join would never return.
    std::jthread([&] { EXPECT_EQ(set->GetNRecs(), 10); }).join();
    throw std::runtime_error("the host's own fault");
  };
  Publish({1, 1});
  // The second call still comes although the first one threw.
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Scrolled(1), SinkCall::Changed(1, 1)));
}

TEST_F(ThreadsTest, SinkCallsAndPausesWaitForTheLastLeaveRead) {
  const auto set = Loaded("ABC,1", sink);
  const auto other = Open("XYZ,1");
  const Millis before = Clock::Now();
  set->EnterRead();
  other->EnterRead();
  set->SetNRecs(5, true);
  manager().Pause(40);
  // Read sections count across sets: leaving this one changes nothing while the other is still
  // open, so neither the call nor the pause has happened yet.
  set->LeaveRead();
  EXPECT_THAT(sink.Take(), IsEmpty());
  EXPECT_EQ(Clock::Since(before), 0u);
  other->LeaveRead();
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Complete()));
  EXPECT_EQ(Clock::Since(before), 40u);

  other->LeaveRead();  // One too many does no harm.
  // The temporary thread joins at the end of this statement. It could not read if the surplus
  // leave had upset the lock.
  std::jthread([&] { EXPECT_EQ(set->GetNRecs(), 5); });
}

TEST_F(ThreadsTest, ASinkMayDeleteItsOwnSetAndOthers) {
  RecordingSink second_sink;
  RecordingSink third_sink;
  auto first = Watch("ABC,1", sink);
  auto second = Watch("ABC,1", second_sink);
  const auto third = Watch("ABC,1", third_sink);
  // The first set goes away inside its own call, so that deletion must not wait for the call to
  // end. Its kChanged call is then dropped, and the second set's sink hears nothing at all.
  sink.then = [&](TRecordSet*, SinkCall) { first.reset(), second.reset(); };
  Publish({1, 1});
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Scrolled(1)));
  EXPECT_THAT(second_sink.Take(), IsEmpty());
  EXPECT_THAT(third_sink.Take(), ElementsAre(SinkCall::Scrolled(1), SinkCall::Changed(1, 1)));
}

TEST_F(ThreadsTest, DeletingASetOrReplacingItsSinkWaitsForARunningCall) {
  for (const bool delete_set : {false, true}) {
    const auto reader = Open("ABC,1");
    auto set = Loaded("ABC,1", sink);
    Latch inside(1);
    std::atomic<bool> done = false;
    sink.then = [&](TRecordSet* own, SinkCall) {
      inside.count_down();
      std::this_thread::sleep_for(20ms);
      // Set at the very end, after the sleep, so a deletion or replacement that returned too early
      // would find it still false.
      done = own->GetNRecs() == 10;
    };
    const std::jthread dispatch([&] { Publish({0, 0}); });
    inside.wait();
    reader->EnterRead();  // The sink still has to read: the wait must give the lock up.
    delete_set ? set.reset() : set->SetSink(nullptr);
    EXPECT_TRUE(done);
    reader->LeaveRead();
    // The function refers to locals of this pass, and the next pass calls the same sink while it
    // loads its records.
    sink.then = nullptr;
  }
}

TEST_F(ThreadsTest, AHostThatHoldsWhatTheRunningSinkWaitsForDoesNotHang) {
  const auto set = Loaded("ABC,1", sink);
  Latch inside(1);
  Latch host_has_returned(1);
  sink.then = [&](TRecordSet*, SinkCall call) {
    // The later kComplete call must not count the latch down again or wait for the host.
    if (call == SinkCall::Complete()) return;
    inside.count_down();
    // The sink moves the test clock itself, since the host's patience is measured on that clock
    // and the host is stuck in SetNRecs.
    EXPECT_TRUE(clock.AdvanceUntil(OperatorLock::kPatienceMs, [&] { return host_has_returned.try_wait(); }));
  };
  std::jthread dispatch([&] { Publish({0, 0}); });
  inside.wait();
  set->SetNRecs(5, true);
  host_has_returned.count_down();
  dispatch.join();
  // The host went on without its kComplete call, but the call is not lost: it follows once the
  // running one has ended.
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Changed(0, 0), SinkCall::Complete()));
}

TEST_F(ThreadsTest, TwoSinksThatDeleteEachOthersSetsDoNotHang) {
  RecordingSink other_sink;
  auto set = Loaded("ABC,1", sink);
  auto other = Loaded("XYZ,1", other_sink);
  Latch both_inside(2);
  // The latch holds each sink until both are running, so each deletes a set whose sink call is
  // still under way.
  sink.then = [&](TRecordSet*, SinkCall) { both_inside.arrive_and_wait(), other.reset(); };
  other_sink.then = [&](TRecordSet*, SinkCall) { both_inside.arrive_and_wait(), set.reset(); };
  TRecordSet& second = *other;
  { const std::jthread threads[] = {CompleteOnAnotherThread(*set), CompleteOnAnotherThread(second)}; }
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Complete()));
  EXPECT_THAT(other_sink.Take(), ElementsAre(SinkCall::Complete()));
}

TEST_F(ThreadsTest, InARingOfWaitsItIsNotTheDeletionThatGivesWay) {
  RecordingSink other_sink;
  auto set = Loaded("ABC,1", sink);
  const auto other = Loaded("XYZ,1", other_sink);
  Latch both_inside(2);
  std::atomic<bool> done = false;
  sink.then = [&](TRecordSet* own, SinkCall) {
    both_inside.arrive_and_wait();
    // Its kComplete call would have to wait for the other sink, which in turn waits in its
    // deletion for this one to end. This call gives way, and the notification comes later.
    other->SetNRecs(2, true);
    std::this_thread::sleep_for(20ms);
    // The count is still the 1 set by the thread, which shows that the set outlived the wait.
    done = own->GetNRecs() == 1;
  };
  other_sink.then = [&](TRecordSet*, SinkCall) {
    // The postponed kComplete call lands here after the set is gone, and there is nothing left to
    // do.
    if (!set) return;
    both_inside.arrive_and_wait();
    // The count turns 2 once the first sink is inside SetNRecs, so the deletion below closes the
    // ring.
    EXPECT_TRUE(Eventually([&] { return other->GetNRecs() == 2; }));
    set.reset();
    EXPECT_TRUE(done);
  };
  { const std::jthread threads[] = {CompleteOnAnotherThread(*set), CompleteOnAnotherThread(*other)}; }
  EXPECT_THAT(other_sink.Take(), ElementsAre(SinkCall::Complete(), SinkCall::Complete()));
}

// Plain members: the sanitizer reports a call that overlaps another, or the destruction of the sink.
struct BusySink final : ITRecSetSink {
  void OnNotify(TRecordSet* set, Kind kind, int32_t, int32_t last) override {
    ++calls;
    double value = 0;
    if (kind == kChanged) set->GetRecDouble(last, 0, &value);
    // Scrolling another set from inside a call makes sinks of different threads meet. Only a
    // kScrolled call whose number divides by 4 does it, which keeps the load down.
    if (kind == kScrolled && calls % 4 == 0) neighbour->Scroll(0, true);
  }

  // Has no initial value, so it must be set before the sink is attached to a set.
  TRecordSet* neighbour;
  int calls = 0;
};

TEST_F(ThreadsTest, HostsCreateScrollReadAndDeleteUnderLiveTicksAndReconnects) {
  const auto bars = Loaded("ABC,1", sink);
  // Fetched before the hosts open sources of their own. The set above keeps this operator in use
  // to the end of the test.
  OpSource& abc = source();
  std::atomic<int> ticks = 0;
  const std::jthread dispatch([&](std::stop_token stop) {
    for (; !stop.stop_requested(); std::this_thread::yield()) {
      manager().DeliverTick(abc.tag(), {});
      // Every 16th tick plays a lost connection and a new logon, then ages released operators by
      // the linger time of OpTwice. As 256 is a multiple of 16, the trim on every 256th tick is
      // reached too.
      if (++ticks % 16 != 0) continue;
      if (ticks % 256 == 0) UnderLock([&] { abc.TrimBack(0); });
      manager().BroadcastDisconnected();
      manager().BroadcastLoggedOn(false);
      clock.Advance(OpTwice::kLinger);
      manager().Tick(/*drop_released_at_once=*/true);
    }
  });

  const auto host = [&](unsigned seed) {
    std::minstd_rand random(seed);
    const char* const kRequests[] = {"ABC,1", "MA(ABC),1", "KE(MA(ABC)),1", "MA(XYZ),1"};
    for (int round = 0; round < 400; ++round) {
      // Declared before the set, so it is destroyed after it, and a late call never meets a dead
      // sink.
      BusySink listener;
      listener.neighbour = bars.get();
      const auto set = Watch(kRequests[random() % 4], listener);
      const auto twice = Open("MA(ABC),1");
      twice->Init(1, abc.request().range.etime0.value());
      set->Scroll(static_cast<int32_t>(random() % 7) - 3, true);
      set->SetNRecs(static_cast<int32_t>(random() % 30), true);
      std::this_thread::yield();

      // A reader never finds an input ahead of what is computed from it.
      const TRecordSet* order[] = {set.get(), twice.get(), bars.get()};
      // Two hosts enter the same kinds of sets in different orders, which would hang if each set
      // had a lock of its own.
      std::ranges::shuffle(order, random);
      for (const TRecordSet* each : order) each->EnterRead();
      // Read inside the read section, so no tick can come between this and the value below. For
      // record 3 the source closes at 0.03 and its double must be 0.06.
      const RecordIndex newest = abc.loaded().last;
      double value = 0;
      EXPECT_TRUE(twice->GetRecDouble(newest, 0, &value));
      EXPECT_DOUBLE_EQ(value, newest * 0.02);
      for (const TRecordSet* each : order) each->LeaveRead();
    }
  };
  ASSERT_TRUE(Eventually([&] { return ticks > 0; }));
  // Declared last, so these threads are joined first, while the ticks still run. Then the dispatch
  // thread is told to stop and joined, and the set on ABC goes last.
  const std::jthread hosts[] = {std::jthread(host, 1), std::jthread(host, 2)};
}

}  // namespace
}  // namespace velmora
