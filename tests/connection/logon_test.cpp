#include <future>

#include "connection/connection_fixture.h"
#include "connection/host_address.h"
#include "foundation/text.h"
#include "support/fake_network.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

Message Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(HashLogonPasswordTest, SaltsByTheUserName) {
  // The hashes are those of the system's own crypt().
  EXPECT_EQ(HashLogonPassword("abc", "secret"), "mCUZeMXtBQf46");
  EXPECT_EQ(HashLogonPassword("", "secret"), "..EBVOMug1tuI");
  // -23 * 37 * 41 ends in the bits 011110 110101; taken as 233, the upper six would differ.
  EXPECT_EQ(HashLogonPassword("\xE9", "secret"), "SpOQTayqbXtm6");
}

TEST(LogonReplyTest, TakesTextAndAccountOnlyWhereTheyAreWhole) {
  const std::string head = "\0\x01\x04\x03\x02\x01"s + std::string(11, '.');
  const std::string long_text(200, 'x');
  const struct {
    std::string message;
    std::string text;
    uint32_t account;
  } cases[] = {
      {head.substr(0, 6), "", 0},
      {head, "", 0},
      {head + "Hi", "Hi", 0},
      {head + "Hi\0\x39\x30\0"s, "Hi", 0},
      {head + "Hi\0\x39\x30\0\0"s, "Hi", 12345},
      {head + long_text + "\0\x07\0\0\0"s, long_text.substr(0, 127), 7},
  };
  for (const auto& [message, text, account] : cases) {
    const auto reply = ParseLogonReply(AsBytes(message));
    ASSERT_TRUE(reply) << message.size();
    EXPECT_EQ(reply->value, 0x01020304u);
    EXPECT_EQ(reply->text, text);
    EXPECT_EQ(reply->account_number, account);
  }
  EXPECT_FALSE(ParseLogonReply(AsBytes(head.substr(0, 5))));
}

TEST(HostAddressTest, LaterUsersReportTheAddressOfTheFirstAndLogTheDifference) {
  FakeClock clock;
  FakeResolver resolver;
  TempFolder folder;
  HostAddress first(folder.PathOf("log"));
  HostAddress second(folder.PathOf("log"));
  resolver.SetLocalAddresses({{10, 0, 0, 1}});
  ASSERT_TRUE(first.CreateHostAddressMapping());
  EXPECT_FALSE(first.CreateHostAddressMapping());
  first.LogonLogAndHostIP();
  EXPECT_FALSE(folder.Has("log"));

  folder.Write("log", "");
  first.LogonLogAndHostIP();
  resolver.SetLocalAddresses({{10, 0, 0, 2}});
  ASSERT_TRUE(second.CreateHostAddressMapping());
  EXPECT_EQ(second.LogonLogAndHostIP(), Ipv4Address(10, 0, 0, 1));
  second.ReleaseHostAddressMapping();
  EXPECT_EQ(second.LogonLogAndHostIP(), Ipv4Address(10, 0, 0, 2));

  const std::string when_and_who = "2003.06.18, 12:00:00, \"" + HostProgramPath() + "\", ";
  EXPECT_THAT(SplitLines(folder.ReadText("log")),
              ElementsAre("Action,Logon#,CreShMem,Date,Time,App,GetHostIP,InheritedIP,IPChanged,",
                          "Logon, 02, 1, " + when_and_who + "10.0.0.1, 10.0.0.1, , ",
                          "Logon, 01, 0, " + when_and_who + "10.0.0.2, 10.0.0.1, !!, ",
                          "Logon, 02, 0, " + when_and_who + "10.0.0.2, none, !!, "));
}

class LogonTest : public ConnectionFixture {
 protected:
  std::future<LogonResult> ConnectAndWait() {
    EXPECT_TRUE(connection.SetCredentials("alice", "secret", /*hash=*/true));
    return std::async(std::launch::async, [this] { return connection.ConnectAndWaitLogon(20'000); });
  }
};

TEST_F(LogonTest, SendsTheHashAndReportsTheReply) {
  ASSERT_TRUE(connection.SetCredentials("abc", "secret", /*hash=*/true));
  ASSERT_TRUE(connection.Start());
  EXPECT_EQ(router.Next(), Bytes("\0abc\0mCUZeMXtBQf46\0\x02\x7F\0\0\x01"s));
  EXPECT_FALSE(connection.SendLinkEcho());
  EXPECT_TRUE(connection.SendLogon());

  router.Send(Bytes("\0\x01\x09\0\0\0...........Welcome\0\x39\x30\0\0"s));
  ASSERT_TRUE(connection.logons.Await({LogonResult::kAccepted, 9}));
  EXPECT_TRUE(connection.IsLoggedOn());
  EXPECT_EQ(connection.logon_reply().text, "Welcome");
  EXPECT_EQ(connection.logon_reply().account_number, 12345u);
  connection.SendLogoff();
  EXPECT_THAT(SentSoFar(), ElementsAre(Message{1}));

  connection.Shutdown();
  EXPECT_THAT(connection.statuses.all(),
              ElementsAre("Connecting to 127.0.0.1", "Connected to 127.0.0.1", "Logging on to 127.0.0.1",
                          "Connection OK.", "Logged On.", "Shutting Down...", "Shut Down"));
}

TEST_F(LogonTest, AsksForCredentialsAndAsksAgainAfterARefusal) {
  connection.SetSendHashedPassword(true);
  ASSERT_TRUE(connection.Start());
  ASSERT_TRUE(Eventually([&] { return connection.logons_needed == 1; }));
  EXPECT_FALSE(connection.SendLogon(std::string(64, 'u'), "secret"));
  EXPECT_FALSE(connection.SendLogon("abc", std::string(64, 'p')));
  ASSERT_TRUE(connection.SendLogon("abc", "secret"));
  EXPECT_EQ(router.ExpectLogon("abc").password, "mCUZeMXtBQf46");

  // The refusal is heard although the server closes right behind it.
  router.Send(router::LogonAnswer(LogonResult::kTooManyConnections));
  router.Close();
  ASSERT_TRUE(Eventually([&] { return connection.disconnections == 1; }));
  EXPECT_EQ(connection.statuses.Count("Logon failed: Too many connections for this account!"), 1u);

  clock.Advance(7095);
  ASSERT_TRUE(Eventually([&] { return connection.logons_needed == 2; }));
  ASSERT_TRUE(connection.SendLogon("bob", "mCUZeMXtBQf46"));
  EXPECT_EQ(router.ExpectLogon("bob").password, "mCUZeMXtBQf46");
  EXPECT_EQ(connection.credentials().password, "secret");
}

// A router can repeat or garble its own frames. Only the reply to a logon that has been sent counts.
TEST_F(LogonTest, ALogonReplyThatNoLogonAwaitsChangesNothing) {
  LogOn();
  router.Send(router::LogonAnswer(LogonResult::kIncorrectPassword));
  router.Send(router::LogonAnswer(LogonResult::kAccepted));
  CatchUp();
  EXPECT_EQ(connection.logons.size(), 1u);
  EXPECT_TRUE(connection.IsLoggedOn());
}

// Whatever the link reads ends the status of logging on, so a host may send a second logon before the first is
// answered.
TEST_F(LogonTest, EachLogonSentTakesItsOwnReply) {
  StartAsAlice();
  router.ExpectLogon("alice");
  CatchUp();
  ASSERT_TRUE(connection.SendLogon());
  router.ExpectLogon("alice");
  router.Send(router::LogonAnswer(LogonResult::kIncorrectPassword));
  router.Send(router::LogonAnswer(LogonResult::kAccepted));
  ASSERT_TRUE(Eventually([&] { return connection.logons.size() == 2; }));
  EXPECT_TRUE(connection.IsLoggedOn());
}

TEST_F(LogonTest, AForcedLogoffKeepsEveryLaterLinkSilent) {
  LogOn();
  connection.ForceLogoff(23);
  connection.Disconnect();
  EXPECT_EQ(connection.disconnections, 1);
  router.ExpectClose();

  ASSERT_TRUE(Eventually([&] { return connection.IsConnected(); }));
  EXPECT_FALSE(connection.SendLogon("alice", "secret"));
  CatchUp();
  EXPECT_THAT(SentSoFar(), IsEmpty());
  EXPECT_EQ(connection.logons_needed, 0);
}

TEST_F(LogonTest, WaitingGivesTheResultOfThisConnectionNotOfAnEarlierOne) {
  LogOn();
  connection.Shutdown();

  auto result = ConnectAndWait();
  router.ExpectLogon("alice");
  router.Send(router::LogonAnswer(LogonResult::kAccountNotFound));
  EXPECT_EQ(result.get(), LogonResult::kAccountNotFound);
  EXPECT_FALSE(connection.IsRunning());

  result = ConnectAndWait();
  router.AcceptLogon();
  EXPECT_EQ(result.get(), LogonResult::kAccepted);
  EXPECT_TRUE(connection.IsLoggedOn());
}

TEST_F(LogonTest, WaitingEndsAtTheTimeOut) {
  auto result = ConnectAndWait();
  router.ExpectLogon("alice");
  clock.Advance(20'000);
  EXPECT_EQ(result.get(), LogonResult::kTimedOut);
  EXPECT_FALSE(connection.IsRunning());
}

TEST_F(LogonTest, WaitingEndsAtTheFirstFailedAttempt) {
  connection.servers.insert(connection.servers.begin(), EntryFor({kLocalHost, 1}));
  EXPECT_EQ(ConnectAndWait().get(), LogonResult::kServerClosed);
  EXPECT_EQ(connection.statuses.Count("Connection to 127.0.0.1 failed Connection refused"), 1u);
  EXPECT_FALSE(connection.IsRunning());
}

}  // namespace
}  // namespace velmora
