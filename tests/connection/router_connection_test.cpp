#include <future>
#include <new>
#include <stdexcept>
#include <thread>

#include "connection/connection_fixture.h"
#include "connection/thread_failures.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "support/fake_network.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Millis kWatchdogPeriod = 30'000;
constexpr Millis kLongestPauseAfterDrop = 7095;
constexpr Endpoint kDeadServer{kLocalHost, 1};
const std::string kRefused = "Connection to 127.0.0.1 failed Connection refused";

class ConnectionTest : public ConnectionFixture {
 protected:
  ~ConnectionTest() override { handler_released.Set(); }

  // Every data message holds up the dispatch thread until the test releases it.
  void UseBlockingHandler() {
    connection.on_data = [this](auto) {
      handler_entered.Set();
      handler_released.Wait();
    };
  }

  void BlockHandler() {
    router.Send({kData});
    ASSERT_TRUE(Eventually([&] { return handler_entered.IsSet(); }));
  }

  [[nodiscard]] bool AwaitDisconnections(int count) {
    return Eventually([&] { return connection.disconnections == count; });
  }
};

TEST_F(ConnectionTest, ReconnectsAfterACloseInMidFrame) {
  LogOn();
  router.SendBytes({9, 0, kData, 1, 2});
  router.Close();
  ASSERT_TRUE(AwaitDisconnections(1));
  EXPECT_FALSE(connection.IsLoggedOn());
  EXPECT_EQ(connection.status(), ConnectionStatus::kDisconnected);

  clock.Advance(kLongestPauseAfterDrop);
  AcceptLogon();
  EXPECT_TRUE(connection.IsLoggedOn());
  EXPECT_EQ(connection.data_messages, 0);
}

TEST_F(ConnectionTest, ProbesASilentLinkAndGivesUpAfterThreePeriods) {
  LogOn();
  clock.Advance(5000);
  ASSERT_TRUE(connection.statuses.Await("5 sec since last update."));
  clock.Advance(kWatchdogPeriod - 5000);
  router.Expect(MessageType::kEcho);
  clock.Advance(kWatchdogPeriod + 7400);
  ASSERT_TRUE(connection.statuses.Await("67 sec since last update."));
  EXPECT_TRUE(connection.IsLoggedOn());

  router.FallSilent();
  clock.Advance(kWatchdogPeriod - 7400);
  ASSERT_TRUE(connection.statuses.Await("Connection to 127.0.0.1 timed out!"));
  clock.Advance(kLongestPauseAfterDrop);
  router.ExpectLogon("alice");
}

TEST_F(ConnectionTest, KeepsABusyLinkAliveWithEchoesAndKeepAlives) {
  LogOn();
  for (int step = 0; step < 30; ++step) {
    clock.Advance(20'000);
    CatchUp();
  }
  CatchUp();
  const auto sent = SentSoFar();
  EXPECT_EQ(std::ranges::count(sent, Message{2}), 1);
  EXPECT_EQ(std::ranges::count(sent, 6u, &Message::size), 10);
  EXPECT_EQ(connection.disconnections, 0);
}

TEST_F(ConnectionTest, SmoothsRoundTripsAndNoticesAFasterServer) {
  connection.servers[0].round_trip = 102;
  connection.servers.push_back({.address = {127, 0, 0, 2}, .round_trip = 50});
  LogOn();
  const auto echo_after = [&](Millis delay) {
    ASSERT_TRUE(connection.SendLinkEcho());
    clock.Advance(delay);
    router.AnswerEcho();
    CatchUp();
  };
  ASSERT_TRUE(connection.SendLinkEcho());
  EXPECT_EQ(router.Next(), (Message{2, 0, 0x78, 0xEC, 0xFF, 0xFF})) << "the clock stands at -5000";
  echo_after(100);
  echo_after(100);
  EXPECT_EQ(connection.echo_average(), 75);
  echo_after(24);
  EXPECT_EQ(connection.echo_average(), 50);
  EXPECT_FALSE(connection.IsFastLink());
  echo_after(48);
  EXPECT_TRUE(connection.IsFastLink());

  connection.ResetCounters();
  router.Send({2, 0, 0x10, 0, 0, 0});           // From the future.
  router.Send({2, 1, 0x78, 0xEC, 0xFF, 0xFF});  // Of another form.
  router.Send({2});
  CatchUp();
  EXPECT_EQ(connection.GetStatsText(), "Bytes Received 14\nEcho 48ms, avg 49ms\n");

  echo_after(1999);
  EXPECT_EQ(connection.statuses.Count("A better connection is available.\n"), 0u);
  echo_after(2000);
  EXPECT_EQ(connection.statuses.Count("A better connection is available.\n"), 1u);
}

TEST_F(ConnectionTest, TriesEveryCandidateAndThenBacksOffLongerAndLonger) {
  connection.servers = {EntryFor(kDeadServer), EntryFor(kDeadServer)};
  StartAsAlice();
  size_t attempts = 0;
  for (const uint32_t steps : {2, 2, 2, 3, 4}) {
    ASSERT_TRUE(connection.statuses.Await(kRefused, attempts += 2));
    const Millis pause = steps * (3000 + (clock.Now() & 0x7FF));
    clock.Advance(pause - 1);
    // Gives a thread that would wake too early its chance; a slow machine only weakens the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(connection.statuses.Count("Connecting to 127.0.0.1"), attempts);
    clock.Advance(1);
  }
  ASSERT_TRUE(connection.statuses.Await(kRefused, 12));
  EXPECT_EQ(connection.lists_asked, 4) << "at first, and after each pass from the third on";

  connection.Shutdown();
  EXPECT_FALSE(connection.IsRunning()) << "the pause is interrupted";
}

TEST_F(ConnectionTest, WithoutCandidatesWaitsForAServerName) {
  connection.servers.clear();
  StartAsAlice();
  ASSERT_TRUE(clock.AdvanceUntil(5000, [&] { return connection.lists_asked >= 2; }));
  EXPECT_THAT(connection.statuses.all(), IsEmpty());
  connection.Shutdown();

  FakeResolver resolver;
  resolver.Add("router.example", kLocalHost);
  ASSERT_TRUE(connection.StartWithServer("router.example", router.port()));
  router.ExpectLogon("alice");
  EXPECT_THAT(connection.statuses.all(), Contains("Connected to router.example"));
  connection.Shutdown();
}

TEST_F(ConnectionTest, AWishedServerGetsOneAttemptAndThenTheRotationGoesOn) {
  router::ScriptedRouter second;
  router::ScriptedRouter wished;
  Log<uint16_t> ports_left;
  connection.servers.push_back(EntryFor(second.endpoint()));
  connection.on_disconnected = [&] { ports_left.Add(connection.server().port); };
  LogOn();
  connection.RequestUserDisconnect();
  second.ExpectLogon("alice");
  connection.SwitchToServer(wished.endpoint());
  wished.ExpectLogon("alice");
  connection.RequestUserDisconnect();
  second.ExpectLogon("alice");
  connection.Shutdown();
  EXPECT_THAT(ports_left.all(), ElementsAre(router.port(), second.port(), wished.port(), second.port()));
  EXPECT_EQ(connection.statuses.Count("User Disconnected\n"), 3u);
}

TEST_F(ConnectionTest, RunsTheTimerWhenDueOrAskedAndWakesWhenAsked) {
  connection.SetTickPeriod(10'000);
  LogOn();
  clock.Advance(9999);
  CatchUp();
  EXPECT_THAT(connection.timers.all(), IsEmpty());
  connection.RestartTickTimer(2000);
  clock.Advance(2000);
  ASSERT_TRUE(connection.timers.Await(false));
  connection.RunTimerNow();
  ASSERT_TRUE(connection.timers.Await(true));
  connection.RequestWake();
  ASSERT_TRUE(Eventually([&] { return connection.wakes == 1; }));
  EXPECT_THAT(connection.timers.all(), ElementsAre(false, true));
}

TEST_F(ConnectionTest, LosesNothingOfAFloodBehindASlowHandlerEvenWithATinyRing) {
  constexpr uint32_t kCount = 3000;
  const auto size_of = [](uint32_t number) -> size_t { return number % 100 == 50 ? 65535 : 5 + number % 300; };
  std::atomic<int> damaged = 0;
  connection.on_data = [&](std::span<const uint8_t> message) {
    handler_released.Wait();
    const auto number = static_cast<uint32_t>(connection.data_messages);
    damaged += ByteReader(message.subspan(1)).U32() != number || message.size() != size_of(number);
  };
  connection.SetRingSize(100);
  LogOn();
  auto flood = std::async(std::launch::async, [&] {
    for (uint32_t number = 0; number < kCount; ++number) {
      router.Send(ByteWriter().U8(kData).U32(number).Zeros(size_of(number) - 5).Take());
    }
  });
  EXPECT_TRUE(Eventually([&] { return connection.bytes_queued() > 65535; }));
  handler_released.Set();
  flood.get();
  EXPECT_TRUE(Eventually([&] { return connection.data_messages == kCount; }));
  connection.Shutdown();
  EXPECT_EQ(damaged, 0);
}

TEST_F(ConnectionTest, ADropDiscardsTheRingAndIsReportedOnlyOnceTheHandlerHasReturned) {
  UseBlockingHandler();
  connection.on_disconnected = [this] { EXPECT_EQ(connection.data_messages, 1); };
  LogOn();
  BlockHandler();
  router.Send({kData});
  router.Close();
  ASSERT_TRUE(clock.AdvanceUntil(100, [&] { return !connection.IsConnected(); }));
  EXPECT_EQ(connection.disconnections, 0);

  handler_released.Set();
  ASSERT_TRUE(AwaitDisconnections(1));
  clock.Advance(kLongestPauseAfterDrop);
  AcceptLogon();
  EXPECT_EQ(connection.data_messages, 1);
}

TEST_F(ConnectionTest, ShutdownGivesUpOnAStuckHandlerAndALaterStartReusesTheThreads) {
  UseBlockingHandler();
  LogOn();
  BlockHandler();
  auto shutdown = std::async(std::launch::async, [this] { connection.Shutdown(); });
  router.ExpectClose();
  clock.Advance(10'000);
  shutdown.get();
  EXPECT_TRUE(connection.IsRunning());
  EXPECT_EQ(connection.status(), ConnectionStatus::kShutDown);

  ASSERT_TRUE(connection.Start());
  handler_released.Set();
  AcceptLogon();
  EXPECT_EQ(connection.disconnections, 1);
}

TEST_F(ConnectionTest, HooksMayShutDownAndStartAgain) {
  connection.on_data = [this](auto) {
    connection.Shutdown();
    EXPECT_EQ(connection.disconnections, 0) << "not inside a handler";
    EXPECT_TRUE(connection.Start());
  };
  connection.on_disconnected = [this] {
    if (connection.disconnections > 0) connection.Shutdown();
  };
  LogOn();
  CatchUp();
  AcceptLogon();
  EXPECT_EQ(connection.disconnections, 1);

  router.Close();
  EXPECT_TRUE(Eventually([&] { return !connection.IsRunning(); }));
  EXPECT_EQ(connection.status(), ConnectionStatus::kShutDown);
}

TEST_F(ConnectionTest, TheHostMayShutDownWhileItHoldsTheConnectionLock) {
  connection.connection_lock().unlock();
  LogOn();
  {
    const std::lock_guard lock(connection.connection_lock());
    router.Send({kData});
    ASSERT_TRUE(Eventually([&] { return connection.bytes_queued() == 3; }));
    connection.Shutdown();
  }
  EXPECT_TRUE(Eventually([&] { return !connection.IsRunning(); }));
  EXPECT_EQ(connection.data_messages, 0);
  EXPECT_EQ(connection.disconnections, 1);
}

TEST_F(ConnectionTest, StartsAndStopsOverAndOverUnderTraffic) {
  constexpr int kRounds = 30;
  std::vector<uint8_t> burst;
  for (int i = 0; i < 5000; ++i) burst.insert(burst.end(), {1, 0, kData});
  const std::jthread sender([this](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      connection.SendLinkEcho();
      connection.server_name();
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    StartAsAlice();
    router.Accept();
    AcceptLogon();
    router.SendBytes(burst);
    if (round % 2 == 0) connection.Disconnect();
    if (round % 2 == 0) router.Accept();
    connection.Shutdown();
    ASSERT_FALSE(connection.IsRunning());
  }
  EXPECT_EQ(connection.disconnections, kRounds + kRounds / 2);
}

TEST_F(ConnectionTest, AShortageOfMemoryCostsOneMessage) {
  connection.on_data = [](std::span<const uint8_t> message) {
    if (message.size() > 1) throw std::bad_alloc();
  };
  LogOn();
  router.Send({kData, 0});
  CatchUp();
  EXPECT_TRUE(connection.IsLoggedOn());
}

TEST(ThreadFailureDeathTest, AnyOtherExceptionEndsTheProcessAndSaysWhy) {
  const auto body = EndingProcessOnFailure("network thread", [] { throw std::logic_error("a faulty handler"); });
  EXPECT_EXIT(body(), testing::ExitedWithCode(1),
              "VelmoraClient: the network thread failed \\(a faulty handler\\), so the process ends");
}

TEST_F(ConnectionTest, DoesNotStartWithoutItsRing) {
  {
    const ScarceMemory scarce(100'000);
    EXPECT_FALSE(connection.Start());
    EXPECT_FALSE(connection.IsRunning());
  }
  LogOn();
}

}  // namespace
}  // namespace velmora
