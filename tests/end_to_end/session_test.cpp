/*
 * Plays both ends of a session: the test is the host that calls the client, and a scripted router
 * answers it. A test usually connects, awaits a callback or window message, has the router expect
 * a request and reply, then checks what the client reports. Steps that need an untouched session
 * or end the process run in a child process, whose exit code is zero only if no expectation failed
 * there.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <future>
#include <stdexcept>

#include "host_fixture.h"
#include "support/message_window.h"
#include "velmora/map_symbol.h"

namespace velmora {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

using SessionTest = HostFixture;

// Runs `steps` and exits, in a process whose session is untouched.
#define EXPECT_IN_A_NEW_PROCESS(steps)            \
  GTEST_FLAG_SET(death_test_style, "threadsafe"); \
  EXPECT_EXIT((steps, std::exit(HasFailure())), testing::ExitedWithCode(0), "")

TEST_F(SessionTest, AStatusObjectGetsToReady) {
  ASSERT_TRUE(BecomeReady({.composite_symbols = "Spoos;ES;Index;CME:ESU3;CME:ESU3 CME:ESM3\n"}));
  EXPECT_STREQ(client.GetLogonResultString(), "Logon Successful.");
  EXPECT_EQ(client.GetServerIP(), 0x0100007Fu);
  EXPECT_EQ(client.GetServerPort(), router.port());
  EXPECT_GT(client.GetNBytesReceived(), 0u);
  // The composite line given at logon ties the root ES to CME:ESU3, and the interval after the
  // comma is carried over.
  EXPECT_STREQ(MapSymbol_FindTagOrChain("ES,5", 1).getFullOutFront(), "CME:ESU3,5");

  ServerTime time{};
  client.GetServerTime(&time);
  // Packs the four fields into one decimal number, so a single comparison covers them: 2003, 06,
  // 18 and 12 give 2003061812.
  EXPECT_EQ(time.year * 1'000'000 + time.month * 10'000 + time.day * 100 + time.hour, 2003'06'18'12);

  // The first call finds the symbol unknown and sets off a request to the router; the status turns
  // to 0 once the answer has been taken in.
  EXPECT_EQ(client.CheckSymbolStatus("NEW"), 1);
  router.Expect(MessageType::kSymbolIds);
  router.Send(router::SymbolAnswer("NEW", {.symbol = "NEW", .server_id = 9}));
  EXPECT_TRUE(Eventually([&] { return client.CheckSymbolStatus("NEW") == 0; }));

  // Parameters travel as integers, so the table's address has to be cast back to a pointer.
  const auto* table = reinterpret_cast<const FrontInterfaceTable*>(client.GetParam(kParamInterfaceTable));
  EXPECT_EQ(table->version, 20u);
  EXPECT_TRUE(table->SendCommandText("Hi"));
  EXPECT_THAT(router.Expect(MessageType::kText), ElementsAre(50, 'H', 'i', 0));

  char stats[8] = "-------";
  // A size of 6 leaves room for five characters and the terminator. The '-' behind them shows that
  // nothing was written past the given size.
  EXPECT_TRUE(client.GetStats(stats, 6));
  EXPECT_THAT(stats, ElementsAre('T', 'R', ':', '0', ',', 0, '-', 0));
  char line[170];
  EXPECT_TRUE(client.GetStats(line, sizeof line));
  EXPECT_STREQ(line, "TR:0, BR:0, BAS:0, DY:0, ESA:0, SS:0, TB:0 *:0 /:0 +:0 -:0\n");

  client.Shutdown();
  EXPECT_EQ(client.GetConnectionStatus(), 10);
  // Shutting down tells the host once, not once for each step on the way.
  EXPECT_EQ(status.Count("<disconnected>"), 1u);
}

TEST_F(SessionTest, AWindowHearsEveryNotification) {
  const auto steps = [&] {
    MessageWindow window;
    ASSERT_TRUE(client.Connect(window.handle()));
    ASSERT_TRUE(window.Await(kNotifyNeedLogon));
    client.SendLogon("alice", "wrong");
    // Waiting for the logon to reach the router before answering keeps the refusal from arriving
    // ahead of the request.
    router.ExpectLogon("alice");
    router.Send(router::LogonAnswer(LogonResult::kAccountNotFound));
    ASSERT_TRUE(window.Await(kNotifyLogonResult));

    client.SendLogon("bob", "secret");
    router.AcceptLogon();
    router.Send({1, 23});  // Taken before the answers that make the session ready.
    Synchronize();
    ASSERT_TRUE(window.Await(kNotifyReady));
    ASSERT_TRUE(window.Await(kNotifyPermissions));

    client.SetParam(kParamNoForcedLogoffBoxes, 1);
    client.Shutdown();

    // The refusal arrives as -1 and the later success as 1, in that order.
    EXPECT_THAT(window.Notifications(kNotifyLogonResult), ElementsAre(-1, 1));
    EXPECT_THAT(window.Notifications(kNotifyReady), ElementsAre(1));
    // The 23 sent by the router before the session was ready comes out as the value of the one
    // disconnect notification.
    EXPECT_THAT(window.Notifications(kNotifyDisconnected), ElementsAre(23));
    // Other status texts may appear among these, so just their presence is checked.
    EXPECT_THAT(window.StatusTexts(), IsSupersetOf({"Logon failed: User account not found.", "Logon Successful.",
                                                    "Synchronizing files..", "Ready.", "Shut Down"}));
  };
  EXPECT_IN_A_NEW_PROCESS(steps());
}

TEST_F(SessionTest, AHostMayAnswerARefusalWithANewPasswordAlone) {
  // The first logon goes out from within the callback; the second, after the refusal, comes from
  // the test's own thread.
  status.on_need_logon = [&](char*, char*) { client.SendLogon("abc", "wrong"); };
  ASSERT_TRUE(client.Connect(&status));
  router.ExpectLogon();
  router.Send(router::LogonAnswer(LogonResult::kIncorrectPassword));
  ASSERT_TRUE(status.Await("<logon 0>"));
  client.SendLogon("abc", "wrong");
  router.ExpectLogon("abc");
  router.Send(router::LogonAnswer(LogonResult::kIncorrectPassword));
  ASSERT_TRUE(status.Await("<logon 0>", 2));

  // A null name keeps the last one used, so the router sees "abc" again with the new password.
  client.SendLogon(nullptr, "secret");
  EXPECT_EQ(router.ExpectLogon("abc").password, "mCUZeMXtBQf46");
  EXPECT_STREQ(client.GetUserPswd(false), "secret");
}

TEST_F(SessionTest, ConnectingWithCredentialsWaitsForTheResult) {
  // This Connect blocks until the logon is decided, so it runs on a second thread while this one
  // plays the router.
  auto result = std::async(std::launch::async, [&] { return client.Connect("carol", "secret", 60'000); });
  const auto logon = router.AcceptLogon();
  EXPECT_EQ(result.get(), kLogonSuccessful);
  EXPECT_STREQ(client.GetUserNameA(), "carol");
  EXPECT_STREQ(client.GetUserPswd(false), "secret");
  // Passing true returns the password in the form the router received, passing false the one the
  // host typed.
  EXPECT_EQ(client.GetUserPswd(true), logon.password);

  // Moving on closes the connection and logs on again as the same user without asking the host.
  client.NextServer();
  router.ExpectClose();
  router.ExpectLogon("carol");
}

TEST_F(SessionTest, NothingIsMadeBeforeConnect) {
  const auto steps = [&] {
    char stats[8] = "-------";
    EXPECT_FALSE(client.GetStats(stats, sizeof stats));
    // The buffer is emptied even though the call fails, so a host that ignores the result still
    // finds a terminated text.
    EXPECT_STREQ(stats, "");
    EXPECT_EQ(client.CreateTRecordSet("ABC,5"), nullptr);
    client.DeleteTRecordSet(nullptr);
    client.GetServerTime(nullptr);
    client.SendLogon(nullptr, nullptr);
    client.NextServer();
    client.Shutdown();
  };
  EXPECT_IN_A_NEW_PROCESS(steps());
}

TEST_F(SessionTest, TheHostMayExitWithoutShutdown) {
  // ASSERT expands to a return statement, which the macro's expression cannot hold, so the step is
  // wrapped in a lambda and called at once.
  EXPECT_IN_A_NEW_PROCESS([&] { ASSERT_TRUE(BecomeReady()); }());
}

TEST_F(SessionTest, TheHostMayExitFromACallback) {
  const auto steps = [&] {
    status.on_need_logon = [](char*, char*) { std::exit(0); };
    client.Connect(&status);
    // Keeps this thread waiting until the callback ends the process with code 0. A timeout would
    // count as a failure and change the exit code.
    ASSERT_TRUE(status.Await("<need logon>"));
  };
  EXPECT_IN_A_NEW_PROCESS(steps());
}

TEST_F(SessionTest, AnExceptionOfTheHostDoesNotComeBack) {
  struct Throwing final : EConnectStatus {
    void OnNeedLogon(char*, char*) override {}
    void OnLogonResult(signed char) override {}
    void OnDisconnected() override {}
    void OnReady() override {}
    void OnStatusText(const char* text) override {
      // Throws for this one text, which is reported during Shutdown, so the exception starts
      // inside the call that must not let it out.
      if (std::string_view(text) == "Shutting Down...") throw std::runtime_error("from the host");
    }
  } throwing;
  ASSERT_TRUE(client.Connect(&throwing));
  router.Accept();
  EXPECT_NO_THROW(client.Shutdown());
  // The exception must not cut the shutdown short: the connection still closes and the final
  // status is still reached.
  router.ExpectClose();
  EXPECT_EQ(client.GetConnectionStatus(), 10);
}

TEST_F(SessionTest, ConvertsPricesAndTimes) {
  char price[8] = "-------";
  // With a size of 5 the price is cut to four characters and a terminator, and the bytes behind
  // stay as they were.
  client.PriceToBuff(123456, 12, price, 5);
  EXPECT_THAT(price, ElementsAre('1', '2', '3', '4', 0, '-', '-', 0));

  // One day and 01:02:04 after the epoch, read in a zone one hour ahead of the server's.
  constexpr uint32_t kTime = 43'200 + 1'800 + 60 + 2;
  client.SetParam(kParamTimeZone, static_cast<uintptr_t>(-240));
  // Times count steps of two seconds: 43200 for the day, 1800 for the hour, 60 for two minutes and
  // 2 for four seconds. The zone of -240 minutes turns 01:02:04 into 02:02:04.
  EXPECT_EQ(client.MakeTime(1801, 1, 2, 2, 2, 4), kTime);
  int hour = 0, day = 0;
  client.GetHMS(kTime, &hour, nullptr, nullptr);
  client.GetYMD(kTime, nullptr, nullptr, &day);
  // Puts back the zone of -300 before the check, so that a failure does not leave the changed one
  // behind.
  client.SetParam(kParamTimeZone, static_cast<uintptr_t>(-300));
  EXPECT_EQ(std::pair(day, hour), std::pair(2, 2));
}

}  // namespace
}  // namespace velmora
