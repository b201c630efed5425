#include "client/client_core.h"

#include <future>

#include "client/routing/stream_damage.h"
#include "router/tick_sender.h"
#include "session_fixture.h"
#include "support/message_window.h"

namespace velmora {
namespace {

using router::Message;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class ClientCoreTest : public SessionFixture {
 protected:
  std::future<LogonResult> ConnectWithCredentials() {
    return std::async(std::launch::async, [&client = client()] { return client.Connect("bob", "secret", 5'000); });
  }
};

TEST_F(ClientCoreTest, TellsAStatusObjectEveryStepToReady) {
  status.on_need_logon = [&](char*, char*) { client().SendLogon("alice", "secret"); };
  ASSERT_TRUE(client().Connect(&status));
  BecomeReady();

  const std::vector<std::string> steps = {
      "Logon Successful.", "Synchronizing files..", "<logon 1>", "Permissions available.", "<ready>", "Ready."};
  EXPECT_EQ(status.Only(steps), steps);
  EXPECT_EQ(status.Count("<need logon>"), 1u);
  EXPECT_THAT(calls.All(), ElementsAre("logged on", "top lists"));
  EXPECT_THAT(Sent(MessageType::kServerList), ElementsAre(Message{19, 0}));

  client().Disconnect();
  EXPECT_THAT(status.Only({"<disconnected>", "Shut Down"}), ElementsAre("<disconnected>", "Shut Down"));
  status.Clear();
  client().Disconnect();
  EXPECT_THAT(status.All(), IsEmpty());
}

TEST_F(ClientCoreTest, KnowsASymbolsHoursActionsAndPermissionOnceReady) {
  market_hours_file = "=18010101{62[8:00,17:00,1]}\n:NYSE:A*\n";
  corporate_actions_file = "20000301\nNYSE:ABC,2/1\n";
  permissions[0] = 0b01'0000;  // Delayed data in the slot of the NYSE.
  BecomeReady();

  SymbolRegistry& symbols = client().symbols();
  const uint32_t abc = LearnSymbol("ABC", {.symbol = "ABC", .server_id = 9});
  EXPECT_EQ(symbols.GetSymbolPermission(abc), 1);
  EXPECT_THAT(symbols.GetMktHoursText(symbols.GetMktHoursIndex(abc)), HasSubstr("[8:00,17:00,1]"));
  const uint32_t actions = client().corp_acts().FindSymbol(symbols.FormatSymbol(abc).value());
  EXPECT_EQ(client().corp_acts().GetAdjustFactor(actions, ETime::FromCalendar(1999, 1, 4).value()), 0.5);
}

TEST_F(ClientCoreTest, AsksForPermissionsEchoesAndFilesInThatOrder) {
  Connect();
  EXPECT_EQ(router.AcceptLogon().version, 9);
  std::vector<int> types;
  for (int i = 0; i < 7; ++i) types.push_back(router.Next().front());
  EXPECT_THAT(types, ElementsAre(22, 2, 3, 7, 7, 7, 7));
}

TEST_F(ClientCoreTest, LogsOnWithCredentialsWrittenIntoTheBuffers) {
  folder.Write("VelmoraClient.ini", "User=carol\nServer=" + router.address() + "\n");
  std::string offered;
  status.on_need_logon = [&](char* user, char* password) {
    offered = user;
    CopyText(password, kCredentialBufferSize, "secret");
  };
  ASSERT_TRUE(client().Connect(&status));
  EXPECT_EQ(router.ExpectLogon("carol").password, HashLogonPassword("carol", "secret"));
  ASSERT_TRUE(status.Await("<need logon>"));
  EXPECT_EQ(offered, "carol");
}

TEST_F(ClientCoreTest, PrefersGivenCredentialsToTheFiles) {
  folder.Write("VelmoraClient.ini", "User=carol\nPassword=abcdefghijklm\nServer=" + router.address() + "\n");
  auto result = ConnectWithCredentials();
  const auto logon = router.AcceptLogon();
  EXPECT_EQ(result.get(), LogonResult::kAccepted);
  EXPECT_EQ(logon.user, "bob");
  EXPECT_EQ(logon.password, HashLogonPassword("bob", "secret"));
}

TEST_F(ClientCoreTest, ARefusedLogonIsOnlyReported) {
  MessageWindow window;
  client().notifier().SetNotificationWnd(window.handle());
  auto result = ConnectWithCredentials();
  router.ExpectLogon();
  router.Send(router::LogonAnswer(LogonResult::kTooManyConnections));

  EXPECT_EQ(result.get(), LogonResult::kTooManyConnections);
  EXPECT_THAT(window.Notifications(kNotifyLogonResult), ElementsAre(-2));
  EXPECT_THAT(window.StatusTexts(), Contains("Logon failed: Too many connections for this account!"));
  EXPECT_EQ(calls.Count("logged on"), 0u);
  EXPECT_FALSE(client().IsRunning());
}

TEST_F(ClientCoreTest, DoesNotConnectWhenItCannotStart) {
  can_be_made = false;
  EXPECT_FALSE(client().Connect(&status));
  EXPECT_EQ(client().Connect("bob", "secret", 1'000), LogonResult::kServerClosed);
  EXPECT_FALSE(client().IsRunning());
  DestroyClient();
  EXPECT_FALSE(folder.Has("TEMP/Yomark.ok"));
}

TEST_F(ClientCoreTest, StartsOnceAndSavesItsDataAtTheEnd) {
  folder.Write("IndCodes.inf", "0100,Energy\n");
  LogOn();
  EXPECT_EQ(client().industries().GetIndustryCode("Energy"), 100);
  const OperatorPort* operators = client().operators();
  client().Disconnect();
  EXPECT_TRUE(folder.Has("TEMP/1001.KEY"));

  LogOn();
  EXPECT_EQ(client().operators(), operators);
  EXPECT_TRUE(folder.Has("TEMP/1001.KEY"));
  DestroyClient();
  EXPECT_TRUE(folder.Has("TEMP/Yomark.ok"));

  ASSERT_TRUE(client().Start());
  EXPECT_FALSE(folder.Has("TEMP/1001.KEY"));
}

TEST_F(ClientCoreTest, KeepsTheCodeTableOnlyForTheSameAccount) {
  LogOn(1001);
  client().requests().codes().MarkRequested(5);
  const uint8_t name_of_code_5[] = {43, 1, 0, 0, 0, 0, 0, 0, 1, 0, 5, 0, 'W', 'X', 'Y', 'Z'};
  ASSERT_TRUE(client().requests().codes().OnCodeTableUpdate(name_of_code_5));
  DropConnection();
  LogOn(1001);
  EXPECT_EQ(client().requests().codes().GetCodeTableEntry(5), "WXYZ");
  DropConnection();
  LogOn(2002);
  EXPECT_FALSE(client().requests().codes().GetCodeTableEntry(5));
  EXPECT_THAT(calls.Only({"logged on", "logged on as another", "disconnected"}),
              ElementsAre("logged on", "disconnected", "logged on", "disconnected", "logged on as another"));
}

TEST_F(ClientCoreTest, AsksForNoServerListWhenUpdatesAreOff) {
  const std::string ini = "AutoUpdateServerList=false\nNetwork=slow\nServer=" + router.address() + "\n";
  folder.Write("VelmoraClient.ini", ini);
  BecomeReady();
  EXPECT_THAT(Sent(MessageType::kServerList), IsEmpty());
  EXPECT_EQ(folder.ReadText("VelmoraClient.ini"), ini);
  EXPECT_TRUE(client().IsFastLink());
  EXPECT_FALSE(client().IsFastNetwork());
}

TEST_F(ClientCoreTest, ReportsAForcedLogoffOnceAndNeverLogsOnAgain) {
  MessageWindow window;
  LogOn();
  client().notifier().SetNotificationWnd(window.handle());
  Receive({1, 22});
  EXPECT_FALSE(client().IsLogoffForced());
  Receive({1, 23});
  Receive(router::LogonAnswer(LogonResult::kAccepted));
  EXPECT_THAT(window.Notifications(kNotifyLogonResult), IsEmpty());

  DropConnection();
  router.Accept();
  EXPECT_THAT(Sent(MessageType::kLogon), IsEmpty());
  client().Disconnect();
  EXPECT_THAT(window.Notifications(kNotifyDisconnected), ElementsAre(23, 0));
  ASSERT_THAT(dialogs.boxes(), SizeIs(1));
  EXPECT_EQ(dialogs.boxes()[0].caption, "Forced Logoff");
  EXPECT_THAT(dialogs.boxes()[0].text, HasSubstr("onto a different\r\nIP address."));
}

TEST_F(ClientCoreTest, TicksSevenSecondsAfterLogonAndThenByItsPeriod) {
  LogOn();
  const auto timer_passes_after = [&](Millis span) {
    clock.Advance(span);
    Settle();
    Settle();
    return calls.Count("timer");
  };
  EXPECT_EQ(timer_passes_after(6'999), 0u);
  EXPECT_EQ(timer_passes_after(1), 1u);
  EXPECT_EQ(timer_passes_after(29'999), 1u);
  EXPECT_EQ(timer_passes_after(1), 2u);
  EXPECT_EQ(client().SetTimer(2'000), 30'000u);
  EXPECT_EQ(timer_passes_after(2'000), 3u);
}

TEST_F(ClientCoreTest, SavesAndForgetsRefusalsEveryTenMinutes) {
  LogOn();
  LearnSymbol("NOPE", {});
  PassTime(599'999);
  EXPECT_EQ(client().symbols().CheckSymbolStatus("NOPE"), SymbolStatus::kUnknown);
  EXPECT_FALSE(folder.Has("TEMP/Yomark.ok"));

  PassTime(1);
  EXPECT_EQ(client().symbols().CheckSymbolStatus("NOPE"), SymbolStatus::kPending);
  EXPECT_TRUE(folder.Has("TEMP/Yomark.ok"));
  EXPECT_THAT(Sent(MessageType::kServerTime), SizeIs(1));
}

TEST_F(ClientCoreTest, RepeatsATimeEchoThatWasAnsweredSlowly) {
  LogOn();
  PassTime(10 * 60'000);  // The save work's echo.
  ASSERT_THAT(Sent(MessageType::kServerTime), SizeIs(1));
  // The echo that repeats the slow one is the one that the prompt answer answers.
  for (const auto& [delay, repeats] : {std::pair(701u, 1u), std::pair(700u, 0u)}) {
    clock.Advance(delay);
    Receive(router::ServerTimeAnswer(server_time));
    PassTime(0);
    EXPECT_THAT(Sent(MessageType::kServerTime), SizeIs(repeats));
  }
}

// A server may tell its time unasked, answer a look-up twice, or stream a record that the client holds from before a
// gap in its stream; none of that is a sign of a spoiled stream.
TEST_F(ClientCoreTest, WhatASoundServerMaySendSetsOffNoRepair) {
  const router::Listing abc{.symbol = "ABC", .server_id = 7, .name = "Abc Inc."};
  const TickEntry first{1000, 5, 14, 0x80, 1, 'n', 12355, 100};
  TickEntry dearer = first, back = first;
  dearer.Price = 12360;
  ++back.Seconds;
  const struct {
    std::string_view what;
    std::function<std::vector<Message>()> messages;
  } cases[] = {
      {"a time that no echo awaits", [&] { return std::vector<Message>{router::ServerTimeAnswer(server_time)}; }},
      {"a symbol answer that no look-up awaits",
       [&] {
         return std::vector<Message>{router::SymbolAnswer("ABC", abc), router::SymbolAnswer("ABC", abc)};
       }},
      {"a check that finds our copy different",
       [&] {
         router::TickSender sender(SubscriptionKind::kRealtime, abc.server_id);
         const Message full = sender.Encode(first);
         sender.Encode(dearer);  // Lost in the gap.
         return std::vector<Message>{full, sender.Check()};
       }},
      {"a delta coded on a list that filled in the gap",
       [&] {
         router::TickSender sender(SubscriptionKind::kRealtime, abc.server_id);
         const Message full = sender.Encode(first);
         sender.Encode(dearer);  // Lost in the gap.
         return std::vector<Message>{full, sender.Encode(back)};
       }},
  };
  for (const auto& [what, messages] : cases) {
    SCOPED_TRACE(what);
    LogOn();
    for (const Message& message : messages()) Receive(message);
    PassTime(StreamDamage::kLeastBetweenRepairs);
    EXPECT_EQ(calls.Count("repaired"), 0u);
    for (const MessageType type : {MessageType::kServerTime, MessageType::kHistory, MessageType::kSymbolIds}) {
      EXPECT_THAT(Sent(type), IsEmpty()) << static_cast<int>(type);
    }
    DropConnection();
  }
}

// Every message of these types carries its header, and a compact trade every field that its flags name: one that ends
// inside them was spoiled on its way. A message that is no more than that is the server's.
TEST_F(ClientCoreTest, AMessageThatEndsInsideItsHeaderIsASignOfASpoiledStream) {
  // Compact trade flags 0x1D: u8 exchange, u16 price, u8 price type, no size; so 11 + 1 + 2 + 1 bytes.
  const Message trade = {30, 7, 0, 0, 0x1D, 0, 0, 0, 0, 0, 0, 'n', 0x39, 0x30, 14};
  const struct {
    Message whole;  // The shortest that a server sends.
    std::string_view what;
  } cases[] = {
      {router::ServerTimeAnswer(server_time), "time"},
      {{4, 0, 0, 0, 0xFF, 0xFF, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0}, "end of history"},
      {{9, 3}, "top list"},
      {{10, 0, 0, 1, 7, 0, 0, 0, 9, 0, 0, 0}, "snapshot"},
      {{27, 0, 9, 0, 0, 0}, "change notice"},
      {trade, "compact trade"},
      {{34, 3, 0, 1, 7, 0, 0, 0}, "end of a symbol list"},
      {{43, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0}, "book"},
      {{43, 1, 0, 0, 7, 0, 0, 0}, "names"},
  };
  for (const auto& [whole, what] : cases) {
    SCOPED_TRACE(what);
    Message message = whole;
    LogOn();
    Receive(message);
    PassTime(StreamDamage::kSoundFor);
    EXPECT_EQ(calls.Count("repaired"), 0u);
    message.pop_back();
    Receive(message);
    PassTime(StreamDamage::kLeastBetweenRepairs);
    EXPECT_EQ(calls.Count("repaired"), 1u);
    DropConnection();
    calls.Clear();
  }
}

// Every look-up answer is the server's word on the symbol, whether or not a look-up awaits it.
TEST_F(ClientCoreTest, ASymbolAnswerThatNoLookupAwaitsIsTaken) {
  LogOn();
  const uint32_t abc = LearnSymbol("ABC", {.symbol = "ABC", .server_id = 7, .name = "Abc Inc."});
  Receive(router::SymbolAnswer("ABC", {.symbol = "ABC", .server_id = 168, .name = "Abc Inc."}));
  Receive(router::SymbolAnswer("XYZ", {.symbol = "XYZ", .server_id = 9, .name = "Xyz Inc."}));
  EXPECT_EQ(client().symbols().GetServerId(abc), 168u);
  const uint32_t xyz = client().symbols().ResolveWithoutWaiting("XYZ", OpTag::kNone).index;
  ASSERT_NE(xyz, 0u);
  EXPECT_EQ(client().symbols().GetServerId(xyz), 9u);
}

// A server may tell its time unasked: a second answer to one echo sets the clock too.
TEST_F(ClientCoreTest, TakesEveryTimeTheServerTells) {
  LogOn();
  PassTime(10 * 60'000);
  ASSERT_THAT(Sent(MessageType::kServerTime), SizeIs(1));
  for (const int day : {1, 2}) {
    Receive(router::ServerTimeAnswer(ETime::FromCalendar(2003, 6, day)));
    EXPECT_EQ(ETime(client().GetServerETime()).GetDate(), (ETime::Date{2003, 6, day}));
  }
  PassTime(StreamDamage::kLeastBetweenRepairs);
  EXPECT_THAT(Sent(MessageType::kServerTime), IsEmpty());
}

// While the stream shows signs of being spoiled, a time may be made up: the clock keeps what it had until the repair's
// own echo is answered.
TEST_F(ClientCoreTest, SetsTheClockAgainOnlyFromTheRepairsEcho) {
  LogOn();
  const Message cut_short = {10, 0, 0, 1, 7, 0, 0, 0, 9, 0, 0};
  Receive(cut_short);
  Receive(router::ServerTimeAnswer(ETime::FromCalendar(1999, 1, 1)));
  EXPECT_EQ(ETime(client().GetServerETime()).GetDate(), server_time.GetDate());
  PassTime(StreamDamage::kSoundFor);
  ASSERT_THAT(Sent(MessageType::kServerTime), SizeIs(1));
  Receive(router::ServerTimeAnswer(ETime::FromCalendar(2003, 6, 19)));
  EXPECT_EQ(ETime(client().GetServerETime()).GetDate(), (ETime::Date{2003, 6, 19}));
}

// Real-time data everywhere, but no service level: the account of end-of-day data.
std::vector<uint32_t> EndOfDayAccount() {
  std::vector<uint32_t> words(16, 0xFFFFFFFF);
  words[3] = 0xFFFFFFF3;
  return words;
}

// The server sends the words only as the answer to a request; a frame of their type that none awaits is not its own.
TEST_F(ClientCoreTest, TakesOnePermissionsAnswerForEachRequest) {
  LogOn();
  Receive(router::PermissionsAnswer(EndOfDayAccount()));
  EXPECT_TRUE(client().IntradayAllowed());
  EXPECT_TRUE(client().permissions().SnapshotStreaming());
  EXPECT_EQ(status.Count("Permissions available."), 1u);
}

// A forged account that comes before the server's answer stands until the stream has been sound for a while. Then the
// permissions are asked for again, and the switches that it turned off follow the server's answer.
TEST_F(ClientCoreTest, AForgedAccountThatWinsTheRaceStandsUntilTheRepairAsksAgain) {
  const std::vector<uint32_t> servers = permissions;
  permissions = EndOfDayAccount();
  LogOn();
  Receive(router::PermissionsAnswer(servers));
  EXPECT_FALSE(client().IntradayAllowed());

  client().stream_damage().Note();
  PassTime(StreamDamage::kSoundFor);
  EXPECT_THAT(Sent(MessageType::kPermissions), SizeIs(1));
  Receive(router::PermissionsAnswer(servers));
  EXPECT_TRUE(client().IntradayAllowed());
  EXPECT_TRUE(client().permissions().SnapshotStreaming());
  EXPECT_EQ(status.Count("Permissions available."), 2u);
}

TEST_F(ClientCoreTest, AnOperatorMayQueueATickFromInsideOne) {
  on_check_idle = [&](OpTag tag) {
    if (tag == OpTag{7}) client().QueueOperatorTick(OpTag{8});
  };
  LogOn();
  client().QueueOperatorTick(OpTag{7});
  ASSERT_TRUE(calls.Await("check 8"));
  EXPECT_THAT(calls.Only({"check 7", "check 8", "timer"}), ElementsAre("check 7", "check 8"));
}

TEST_F(ClientCoreTest, ReadsTheSecondIniFile) {
  struct Case {
    std::string text;
    bool converts;
    uint32_t tick_period;
  };
  const Case cases[] = {
      {"", false, 30'000},
      {"Convert4DigitFractionalPricesTo2=TRUE\r\nSetTimer=1000", true, 1'000},
      {"Convert4DigitFractionalPricesTo2=1\nConvert4DigitFractionalPricesTo2=7\nSetTimer=10001\n", true, 30'000},
      {"Convert4DigitFractionalPricesTo2=1\nConvert4DigitFractionalPricesTo2=false\nSetTimer=999\n", false, 30'000},
      {"//Convert4DigitFractionalPricesTo2=1\nSetTimer=10000\n", false, 10'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    folder.Write("VelmoraClient2.ini", c.text);
    EXPECT_EQ(client().options().Convert4DigitFractionalPricesTo2(), c.converts);
    EXPECT_EQ(client().tick_period(), c.tick_period);
    DestroyClient();
  }
}

TEST_F(ClientCoreTest, UploadsWhoIsLoggedOn) {
  LogOn();
  ASSERT_TRUE(client().SendLogonUpload());
  Message message = router.Expect(MessageType::kText);
  const uint8_t mask = message.back();
  for (uint8_t& byte : std::span(message).subspan(2)) byte ^= mask;
  EXPECT_THAT(std::string(AsText(message)), testing::AllOf(HasSubstr("client_tests"), HasSubstr("alice")));
}

}  // namespace
}  // namespace velmora
