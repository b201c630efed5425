/*
 * Drives the client's numbered parameters as a host would. Plain values go in through Set and
 * blocks through Pass. Results come back through Get, in fields that the client writes into the
 * passed block, or as messages in a window. The session fixture supplies the steps of a
 * connection, and a scripted router plays the server, so the order of Connect, LogOn,
 * DropConnection and the parameter calls decides what a test proves. Some blocks are filled only
 * after Pass has returned, so they must stay in place until their answer comes.
 */
#include "client/parameters/client_parameters.h"

#include <filesystem>
#include <future>
#include <map>

#include "session_fixture.h"
#include "support/fake_network.h"
#include "support/message_window.h"

namespace velmora {
namespace {

using router::Message;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr uint32_t kLookupMessage = 0x500;

class ClientParametersTest : public SessionFixture {
 protected:
  // Returns an unsent block. The answer later names the block by its address, so store the result
  // in a variable before passing it, and don't move it afterwards.
  SymbolLookupBlock LookupOf(std::string_view symbol) {
    SymbolLookupBlock block{.size = 572, .window = window.handle(), .message = kLookupMessage};
    CopyText(block.symbol, sizeof block.symbol, symbol);
    return block;
  }
  // The last value is the block's own address, which tells apart several lookups of the same
  // symbol.
  static WindowMessage AnswerTo(const SymbolLookupBlock& block, bool found) {
    return {kLookupMessage, found, reinterpret_cast<intptr_t>(&block)};
  }

  // The results start at 7, which is neither 0 nor 1, so an expected 0 proves that the client
  // wrote the field.
  AddServerBlock AddServer(std::string_view host, bool switch_now = false) {
    AddServerBlock block{.switch_now = switch_now, .added = 7, .already_known = 7, .switched = 7};
    CopyText(block.host, sizeof block.host, host);
    Pass(kParamAddServer, &block);
    return block;
  }

  // Get returns the text's address as a number. Use this only for ids whose value is a
  // zero-terminated text; the text is copied at once.
  std::string TextAt(int id) { return reinterpret_cast<const char*>(Get(id)); }

  MessageWindow window;
};

TEST_F(ClientParametersTest, AnswersEveryIdBeforeConnecting) {
  // Ids that are not listed here or below are expected to answer 0, because operator[] adds a
  // missing key with the value 0.
  std::map<int, intptr_t> expected = {{0, 600'000}, {1, 60'000}, {2, 30},    {4, 779'779},
                                      {22, 1},      {25, 9},     {28, -300}, {59, 30'000}};
  for (const int id : {5, 12, 13, 15, 27, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 7008, 7009}) expected[id] = 1;
  // These ids answer with an address that differs from run to run, so only the first byte behind
  // it is compared: it must be 0, an empty text.
  const std::vector<int> addresses = {9, 19, 23, 7002, 7006};
  // The range runs past both ends of the known ids, so that unknown ones are asked too.
  for (int id = -1; id < 7100; ++id) {
    if (std::ranges::count(addresses, id)) {
      EXPECT_EQ(*reinterpret_cast<const char*>(Get(id)), 0) << id;
    } else {
      EXPECT_EQ(static_cast<intptr_t>(Get(id)), expected[id]) << id;
    }
  }
}

TEST_F(ClientParametersTest, ReadsBackWhatWasSet) {
  struct Case {
    int id;
    intptr_t set;
    intptr_t got;
  };
  folder.Write("VelmoraClient2.ini", "Convert4DigitFractionalPricesTo2=1\n");
  // The rows run in order on one client, so each id keeps what the row before left. For ids 0 and
  // 1 a 0 becomes 1, but not for id 22. Id 2 keeps the low byte: 266 - 256 = 10. Id 14 reads back
  // 0 after an odd value and 1 after an even one.
  const Case cases[] = {{0, 0, 1},  {0, 5, 5},        {1, 0, 1},         {2, 266, 10}, {14, 1, 0},
                        {14, 3, 0}, {14, 2, 1},       {14, 1, 0},        {14, 0, 1},   {16, 3, 3},
                        {22, 0, 0}, {28, -480, -480}, {59, 1'500, 1'500}};
  for (const Case& c : cases) {
    Set(c.id, static_cast<uintptr_t>(c.set));
    EXPECT_EQ(static_cast<intptr_t>(Get(c.id)), c.got) << c.id << " set to " << c.set;
  }
  // Id 28 was last set to -480, which lies 180 below the -300 that it answers at the start.
  EXPECT_EQ(TimeZoneMinutes(), -180);

  client().SetUserMode(1);
  // Changing the mode overwrites what the table above had set: 5, 1 and 1'500 are gone.
  EXPECT_THAT((std::array{Get(0), Get(1), Get(59)}), ElementsAre(300'000, 300'000, 30'000));
  client().SetUserMode(0);
  // Going back to mode 0 does not bring back the first values. Ids 0 and 1 stay at 300'000, and id
  // 59 becomes 10'000, not the 30'000 of a new client.
  EXPECT_THAT((std::array{Get(0), Get(1), Get(59)}), ElementsAre(300'000, 300'000, 10'000));
}

TEST_F(ClientParametersTest, IgnoresNullBlocks) {
  LogOn();
  for (const int id : {7, 11, 12, 17, 20, 24, 33, 34, 35, 37, 39, 40, 41, 42, 43, 48, 7000}) Set(id, 0);
  // Here the block exists and only the text in it is null, a case that a check of the block's
  // address alone would miss.
  const MaskedTextBlock no_text{1, nullptr};
  Pass(kParamSendMaskedText, &no_text);
  // Time moves on before the checks, so that anything left for a timer would show as well.
  PassTime(2'000);
  EXPECT_THAT(Sent(MessageType::kText), IsEmpty());
  EXPECT_EQ(status.Count("<disconnected>"), 0u);
}

TEST_F(ClientParametersTest, ShowsTheLogonAndItsPermissions) {
  // Connect is used in place of LogOn because the test sends a logon answer of its own, with a
  // known text and account number.
  Connect();
  router.ExpectLogon();
  router.Send(router::LogonAnswer(LogonResult::kAccepted, 4711, "Welcome"));
  // The first three words differ so that a mix-up would show: the service level equals the second
  // word, 2, and index 2 of the permission words holds the third, 3.
  Receive(router::PermissionsAnswer(std::array<uint32_t, 4>{1, 2, 3, 0b1000'1000}));

  EXPECT_EQ(TextAt(kParamLogonText), "Welcome");
  EXPECT_EQ(TextAt(kParamHashedPassword), HashLogonPassword("alice", "secret"));
  EXPECT_EQ(Get(kParamAccountNumber), 4711u);
  EXPECT_EQ(Get(kParamServiceLevel), 2u);
  EXPECT_EQ(Get(kParamExtraService), 1u);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(Get(kParamPermissionWords))[2], 3u);
  EXPECT_STREQ(reinterpret_cast<const FileStatus*>(Get(kParamFileStatusTable))->name, "CorpActs.inf");

  Set(kParamIntradayAccess, 0);
  EXPECT_FALSE(client().IntradayAllowed());
}

TEST_F(ClientParametersTest, ChecksFieldNumbers) {
  // Valid fields run from 0 to 163. The pairs take both ends and the first number beyond each.
  for (const auto& [field, valid] : {std::pair<int16_t, int>(-1, 0), {0, 1}, {163, 1}, {164, 0}}) {
    FieldCheckBlock block{0, 7, field};
    Pass(kParamCheckField, &block);
    EXPECT_EQ(block.answered, 1);
    EXPECT_EQ(block.valid, valid) << field;
  }
}

TEST_F(ClientParametersTest, AnswersLookUpsInTheOrderTheyCame) {
  LogOn();
  // The names differ on purpose: the reply for "ABC" must also answer "ABC{D}".
  auto first = LookupOf("ABC"), second = LookupOf("ABC{D}"), later = LookupOf("ABC"), misfit = LookupOf("ABC");
  misfit.size = 571;
  // The misfit is one byte short of the 572 that LookupOf sets. It stands between two good blocks
  // to show that it gets no message and does not hold up the one after it.
  for (const auto* block : {&first, &misfit, &second}) Pass(kParamLookUpSymbol, block);
  EXPECT_THAT(window.messages(), IsEmpty());

  AnswerLookup("ABC", {.symbol = "ABC", .server_id = 9, .alternative_exchanges = {1, 17}});
  // This one is passed after the reply, so it is answered from what the client already knows,
  // without a new request.
  Pass(kParamLookUpSymbol, &later);
  EXPECT_THAT(window.messages(), ElementsAre(AnswerTo(first, true), AnswerTo(second, true), AnswerTo(later, true)));
  for (const auto* block : {&first, &second, &later}) {
    // Each exchange adds "name:symbol," with the comma kept at the end, so exchanges 1 and 17 give
    // two parts and a count of 2.
    EXPECT_STREQ(block->answer, "NYSE:ABC,TSE:ABC,");
    EXPECT_EQ(uint32_t{block->count}, 2u);
    EXPECT_EQ(uint32_t{block->state}, 1u);
  }
  EXPECT_THAT(Sent(MessageType::kSymbolIds), IsEmpty());
}

TEST_F(ClientParametersTest, AnswersALookUpFromBeforeTheLogonAndAcrossADisconnection) {
  auto block = LookupOf("");
  // Neither text has a terminating zero, so the client must stop at the end of the field: the
  // symbol asked for is 36 letters X, with no Y.
  std::ranges::fill(block.symbol, 'X');
  std::ranges::fill(block.answer, 'Y');
  // Passed before the logon, the block waits; the request goes out once the client is logged on.
  Pass(kParamLookUpSymbol, &block);
  LogOn();
  EXPECT_THAT(Sent(MessageType::kSymbolIds), SizeIs(1));
  DropConnection();
  LogOn();
  // The first connection dropped before any reply, so this answer on the second one must still
  // find the block, and exactly once. An empty result gives state 2, where a found symbol gives 1.
  AnswerLookup(std::string(36, 'X'), {});
  EXPECT_THAT(window.messages(), ElementsAre(AnswerTo(block, false)));
  EXPECT_EQ(uint32_t{block.state}, 2u);
  EXPECT_THAT(Sent(MessageType::kSymbolIds), IsEmpty());
}

TEST_F(ClientParametersTest, DoesNotKeepALookUpOfNothing) {
  auto block = LookupOf("");
  Pass(kParamLookUpSymbol, &block);
  // No logon took place, so the "not found" answer comes without the server.
  EXPECT_THAT(window.messages(), ElementsAre(AnswerTo(block, false)));
}

TEST_F(ClientParametersTest, ReadinessWaitsForTheHostsOwnFiles) {
  std::filesystem::create_directory(folder.PathOf("Lists"));
  folder.Write("Lists/Current.txt", "as it was");
  // The empty last entry ends the list. Only the first file is on disk already.
  const FileTableEntry entries[] = {{1, 0, "Current.txt", "Lists", 1}, {1, 0, "New.txt", "Lists", 0}, {}};
  FileTable table{0, entries};
  Pass(kParamFileTable, &table);
  BecomeReady();

  // The request carries the size of the file on disk: "as it was" has 9 characters.
  EXPECT_EQ(router.ExpectFileRequest("Current.txt").size, 9u);
  // An end with no content before it leaves the file as it is. Readiness still waits for New.txt.
  Receive(router::FileEnd("Current.txt"));
  EXPECT_EQ(status.Count("<ready>"), 0u);
  router.SendFile("New.txt", "fresh");
  Settle();
  EXPECT_EQ(status.Count("<ready>"), 1u);
  EXPECT_EQ(folder.ReadText("Lists/Current.txt"), "as it was");
  EXPECT_EQ(folder.ReadText("Lists/New.txt"), "fresh");
}

TEST_F(ClientParametersTest, WaitsForASymbolIdUnlessAWindowTakesTheAnswers) {
  LogOn();
  SymbolIdBlock block{.mark = 0x50505, .symbol = "ABC"};
  // With no answer window set, Pass blocks until the server replies. It therefore runs on a second
  // thread while this one plays the server, and the block may be read only after get().
  auto query = std::async(std::launch::async, [&] { Pass(kParamQuerySymbolId, &block); });
  AnswerLookup("ABC", {.symbol = "ABC", .server_id = 9});
  query.get();
  EXPECT_EQ(std::pair(block.found, block.server_id), std::pair(1u, 9u));

  const WindowObject target{window.handle()};
  Pass(kParamSymbolAnswerWindow, &target);
  block.symbol = "XYZ";
  Pass(kParamQuerySymbolId, &block);
  // With a window set the call returns at once, and the 1 and 9 of the first query are overwritten
  // by 0 and 0xFFFFFFFF. The real answer arrives in the window.
  EXPECT_EQ(std::pair(block.found, block.server_id), std::pair(0u, 0xFFFFFFFFu));
  AnswerLookup("XYZ", {.symbol = "XYZ", .server_id = 10});
  ASSERT_THAT(window.messages(), SizeIs(1));
  EXPECT_EQ(window.messages()[0].message, 0x4681u);
  EXPECT_EQ(window.messages()[0].text(), "XYZ");
}

TEST_F(ClientParametersTest, AddsAndDescribesServers) {
  FakeResolver resolver;
  resolver.Add("router.example", Ipv4Address(127, 0, 0, 9));
  const auto outcome = [](const AddServerBlock& b) { return std::array{b.added, b.already_known, b.switched}; };
  EXPECT_THAT(outcome(AddServer("router.example")), ElementsAre(1, 0, 0));
  // The name resolved to this same address, so it counts as known even though it is written as a
  // number with port 0.
  EXPECT_THAT(outcome(AddServer("127.0.0.9:0")), ElementsAre(0, 1, 0));
  // The resolver has no such name, so nothing is added and the wish to switch has no effect.
  EXPECT_THAT(outcome(AddServer("nowhere.example", true)), ElementsAre(0, 0, 0));

  // The first part of the address is the lowest byte: 0x7F is 127 and the top byte 0x09 is 9,
  // which gives 127.0.0.9.
  HostNameBlock name{.wait = 1, .address = 0x0900007F};
  Pass(kParamHostName, &name);
  EXPECT_STREQ(name.host_name, "router.example");

  ServerCandidatesBlock candidates{};
  Pass(kParamServerCandidates, &candidates);
  ASSERT_EQ(std::pair(candidates.result, candidates.count), std::pair(1u, 1));
  EXPECT_EQ(candidates.servers[0].address, 0x0900007Fu);

  ServerDescriptionsBlock descriptions{};
  Pass(kParamDescribeServers, &descriptions);
  ASSERT_EQ(std::pair(descriptions.result, descriptions.count), std::pair(1u, 1u));
  EXPECT_STREQ(descriptions.servers[0].host_name, "router.example");
  EXPECT_EQ(descriptions.servers[0].port, 23100);
  EXPECT_EQ(descriptions.servers[0].kind, 2);
  // The client allocated the list, so it is handed back to the client, which also clears the
  // pointer.
  Pass(kParamFreeServerDescriptions, &descriptions);
  EXPECT_EQ(descriptions.servers, nullptr);
  // The resolver is local to this test and the client belongs to the fixture, so the client has to
  // go first.
  DestroyClient();
}

TEST_F(ClientParametersTest, SwitchesToAServerThatTheHostNames) {
  router::ScriptedRouter other;
  LogOn();
  EXPECT_EQ(AddServer(other.address(), true).switched, 1u);
  other.AcceptLogon();

  const ServerAddressBlock back{kLocalHost.value(), router.port()};
  Pass(kParamSwitchServer, &back);
  // The first router sees a new logon by the same user, with no further call from the host.
  router.ExpectLogon("alice");
}

TEST_F(ClientParametersTest, LogsOffForGood) {
  LogOn();
  // The value 0 is enough to force the logoff; afterwards SendLogon refuses to log on again.
  Set(kParamForceLogoff, 0);
  ASSERT_TRUE(status.Await("<disconnected>"));
  EXPECT_THAT(status.Only({"Connection will be forced closed.", "<disconnected>"}),
              ElementsAre("Connection will be forced closed.", "<disconnected>"));
  EXPECT_FALSE(client().SendLogon());
}

TEST_F(ClientParametersTest, DropsReleasedOperatorsAtOnceFromThenOn) {
  LogOn();
  Set(kParamDropReleased, 0);
  ASSERT_TRUE(calls.Await("timer, dropping"));
  // No time passes, yet the timer call comes again, and again as "timer, dropping": the setting
  // lasts beyond its first use.
  PassTime(0);
  EXPECT_THAT(calls.Only({"timer", "timer, dropping"}), ElementsAre("timer, dropping", "timer, dropping"));
}

TEST_F(ClientParametersTest, OnlyTheHolderLetsMessagesFlowAgain) {
  LogOn();
  Set(kParamHoldDispatch, 1);
  router.Send({100, 0});
  // get() waits until the other thread has tried to release the hold. Its attempt must change
  // nothing.
  std::async(std::launch::async, [&] { Set(kParamHoldDispatch, 0); }).get();
  // The message has to have arrived and be waiting, or the count of 0 below would prove nothing.
  EXPECT_TRUE(Eventually([&] { return client().bytes_queued() > 0; }));
  EXPECT_TRUE(client().connection_lock().IsHeldByThisThread());
  EXPECT_EQ(calls.Count("topic of 2 bytes"), 0u);
  Set(kParamHoldDispatch, 0);
  EXPECT_TRUE(calls.Await("topic of 2 bytes"));
}

}  // namespace
}  // namespace velmora
