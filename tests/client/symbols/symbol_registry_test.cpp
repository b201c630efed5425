/*
 * Follows a symbol from the text a user writes to its index, through lookups sent on link and
 * replies fed in by Answer. A caller without an index blocks, leaves a tag to be told later, or
 * just sends, depending on the tag, user mode and whether waiting is allowed. Symbols, pending
 * lookups and refusals live in the shared symbols table, so the order of asking, answering,
 * disconnecting and logging on matters in each test.
 */
#include "client/symbols/symbol_registry.h"

#include <future>

#include "client/data_folder.h"
#include "client/session_tables_test.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::_;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Ne;
using testing::UnorderedElementsAre;

class SymbolRegistryTest : public SessionTablesTest {
 protected:
  std::future<uint32_t> ResolveOnAnotherThread(const char* text) {
    // Read before the thread starts, or its wait might already be counted and the rise below never
    // seen.
    const int waits = link.waits;
    auto index = std::async(std::launch::async, [this, text] { return symbols.ResolveSymbol(text).index; });
    // Returning only once the thread is waiting ensures that the test's answer or disconnect meets
    // a blocked caller.
    EXPECT_TRUE(Eventually([&] { return link.waits > waits; }));
    return index;
  }

  static bool IsDone(const std::future<uint32_t>& index) {
    return index.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  FakeClock clock;
  TempFolder host;
  DataFolder folder{host.path()};
};

TEST_F(SymbolRegistryTest, ReadsEveryFieldOfAReply) {
  // The literal is split after \x0F because a hex escape takes in every hex digit that follows,
  // and the A of "Abc" is one. The server id is sent low byte first, and the four bytes after each
  // alternative's code do not show in the result.
  const std::string reply = "\6ABC\0\1ABC\0\x04\x03\x02\x01\x0F"s + "Abc Inc.\0\x0D\x01wxyz\x11wxyz"s;
  const auto answer = symbols.OnSymbolIds(AsBytes(reply), waiters).value();
  EXPECT_EQ(answer.asked_text, "ABC");
  EXPECT_EQ(symbols.GetSymbolText(answer.index), "\1ABC");
  EXPECT_EQ(symbols.GetServerId(answer.index), 0x01020304u);
  EXPECT_EQ(symbols.GetSymbolDelay(answer.index), 15);
  EXPECT_EQ(symbols.GetSymbolName(answer.index), "Abc Inc.");
  EXPECT_EQ(symbols.GetAmbSymText(answer.index), "1,17,");
  EXPECT_EQ(symbols.GetSymbolKind(answer.index), 2);
}

TEST_F(SymbolRegistryTest, AReplyMayEndOnlyAfterAWholeField) {
  const std::string reply = "\6A\0\1A\0\1\0\0\0\0Name\0\x0D\x01wxyz"s;
  std::vector<size_t> accepted;
  for (size_t length = 0; length <= reply.size(); ++length) {
    if (symbols.OnSymbolIds(AsBytes(reply).first(length), waiters)) accepted.push_back(length);
    if (accepted.empty()) {
      // A reply cut short must leave no trace, not even the asked text.
      EXPECT_EQ(symbols.ResolveWithoutWaiting("A", OpTag::kNone).index, 0u);
    }
  }
  // The reply may stop after the delay (11), the name's terminator (16), the slot (17) or a whole
  // alternative of five bytes (22).
  EXPECT_THAT(accepted, ElementsAre(11, 16, 17, 22));
}

TEST_F(SymbolRegistryTest, TellsWaitersNewestFirstAndOnlyOnce) {
  EXPECT_TRUE(symbols.ResolveSymbol("ABC", kFirst).pending);
  // The {D} suffix is not sent, so all three requests carry the same text. This tag leaves no
  // waiter, and the strict mock would report one.
  EXPECT_EQ(symbols.ResolveSymbol("ABC{D}", OpTag::kSendOnly).index, 0u);
  EXPECT_EQ(symbols.ResolveSymbol("ABC", kSecond).index, 0u);
  EXPECT_THAT(link.TakeSent(), testing::AllOf(testing::SizeIs(3), testing::Each("\6ABC\0"s)));

  Grant({{13, 2}});
  testing::InSequence in_order;
  EXPECT_CALL(waiters, ReKeyOperator(kSecond, "ABC", Ne(0u), false));
  EXPECT_CALL(waiters, ReKeyOperator(kFirst, "ABC", Ne(0u), false));
  Answer("ABC", {.stored_text = "\1ABC", .slot = 13});
  // The first answer used up the waiters, so this one must tell nobody.
  Answer("ABC", {.stored_text = "\1ABC", .slot = 13});
}

TEST_F(SymbolRegistryTest, EveryWrittenFormOfAKnownSymbolHasOneIndex) {
  const uint32_t index = Answer("ABC", {"\1ABC"});
  // A second asked text with the same stored text joins the existing symbol instead of creating
  // another.
  EXPECT_EQ(Answer("abc", {"\1ABC"}), index);
  for (const char* text :
       {"ABC", "abc", "ABC{D}", "NYSE:ABC", "nyse:ABC", "=NYSE:ABC", "=\1ABC", "=EABC", "#NYSE:ABC"}) {
    EXPECT_EQ(symbols.ResolveSymbol(text).index, index) << text;
  }
  for (const char* text : {"", "=", "=E", "#", "#NYSE", "#NOWHERE:ABC"}) {
    EXPECT_EQ(symbols.ResolveSymbol(text).index, 0u) << text;
  }
  // Known forms are found locally, and malformed ones or unknown exchanges give 0 without a
  // request.
  EXPECT_THAT(link.TakeSent(), IsEmpty());
}

TEST_F(SymbolRegistryTest, ThePermissionLevelOverridesTheDelayedSuffix) {
  Answer("ABC", {"\1ABC"});
  // The reply named slot 0, but for a NYSE symbol the level is read from the exchange's slot, 13.
  Grant({{13, 1}});
  EXPECT_TRUE(symbols.ResolveSymbol("ABC").delayed);
  Grant({{13, 2}});
  EXPECT_FALSE(symbols.ResolveSymbol("ABC{D}").delayed);

  link.logged_on = false;
  // With no known symbol to take a level from, the suffix alone decides.
  EXPECT_TRUE(symbols.ResolveSymbol("XYZ{D}").delayed);
  EXPECT_FALSE(symbols.ResolveSymbol("XYZ").delayed);
}

TEST_F(SymbolRegistryTest, AnExactListingHasItsIndexBeforeTheServerAnswers) {
  const uint32_t index = symbols.ResolveSymbol("=NASDAQ:XYZ").index;
  EXPECT_EQ(symbols.FormatSymbol(index), "NASDAQ:XYZ");
  // An exact listing is asked for by a tilde and its stored text, so the reply must repeat that
  // form to reach the same index.
  EXPECT_THAT(link.TakeSent(), ElementsAre("\6~\2XYZ\0"s));
  EXPECT_EQ(symbols.GetServerId(index), 0u);
  EXPECT_EQ(Answer("~\2XYZ", {"\2XYZ", 9}), index);
  EXPECT_EQ(symbols.GetServerId(index), 9u);

  link.logged_on = false;
  EXPECT_EQ(symbols.ResolveSymbol("=NASDAQ:NEW").index, 0u);
  // The # form gets an index even offline and sends nothing.
  EXPECT_EQ(symbols.FormatSymbol(symbols.ResolveSymbol("#AMEX:OWN").index), "AMEX:OWN");
  EXPECT_THAT(link.TakeSent(), IsEmpty());
}

TEST_F(SymbolRegistryTest, AsksAgainForAnAliasUnderTheSharedPrefix) {
  // Split because E would otherwise be read as part of the hex escape. The code is 36, the second
  // one named CME.
  const uint32_t second_code = Answer("CME:ES", {"\x24"
                                                 "ES"});
  // The listing under 36 serves for now, but the lookup is sent again in case the server knows one
  // under code 8.
  EXPECT_EQ(symbols.ResolveSymbol("=CME:ES", OpTag::kSendOnly).index, second_code);
  EXPECT_THAT(link.TakeSent(), ElementsAre(Lookup("CME:ES")));

  const uint32_t first_code = Answer("ES", {"\10ES"});
  // Once the listing under code 8 exists it wins, although this very text was answered with code
  // 36.
  EXPECT_EQ(symbols.ResolveSymbol("CME:ES").index, first_code);
  EXPECT_THAT(link.TakeSent(), IsEmpty());
}

TEST_F(SymbolRegistryTest, OnlyARefusedTextIsUnknown) {
  EXPECT_EQ(symbols.CheckSymbolStatus("NOPE{D}"), SymbolStatus::kPending);
  // A repeated check finds the lookup pending and does not send it again.
  EXPECT_EQ(symbols.CheckSymbolStatus("NOPE{D}"), SymbolStatus::kPending);
  EXPECT_THAT(link.TakeSent(), ElementsAre(Lookup("NOPE")));

  symbols.ResolveSymbol("NOPE", kFirst);
  EXPECT_CALL(waiters, ReKeyOperator(kFirst, "NOPE", 0, false));
  Refuse("NOPE");
  link.TakeSent();
  EXPECT_EQ(symbols.CheckSymbolStatus("NOPE{D}"), SymbolStatus::kUnknown);
  // A remembered refusal means no waiter is kept, since no answer will come to tell it.
  EXPECT_FALSE(symbols.ResolveSymbol("NOPE", kFirst).pending);
  EXPECT_THAT(link.TakeSent(), IsEmpty());

  symbols.ClearNegativeCache();
  EXPECT_EQ(symbols.CheckSymbolStatus("NOPE"), SymbolStatus::kPending);
  Answer("NOPE", {"\1NOPE"});
  EXPECT_EQ(symbols.CheckSymbolStatus("NOPE"), SymbolStatus::kResolved);
}

TEST_F(SymbolRegistryTest, RepeatsUnansweredLookupsAfterTheNextLogon) {
  symbols.ResolveSymbol("ABC{D}", kFirst);
  symbols.ResolveSymbol("=NYSE:DEF");
  symbols.CheckSymbolStatus("XYZ");
  Refuse("XYZ");
  for (int asked = 0; asked < 2; ++asked) symbols.ResolveWithoutWaiting("GHI", OpTag::kNone);
  Answer("GHI", {"\1GHI"});  // The second answer is lost with the connection.
  symbols.OnDisconnected(folder, 7);
  link.TakeSent();

  symbols.OnLoggedOn(folder, 7);
  symbols.RepeatPendingLookups();
  // ABC and DEF are repeated because nobody answered them. XYZ was refused, and one answer is
  // enough to settle both requests for GHI.
  EXPECT_THAT(link.TakeSent(), UnorderedElementsAre(Lookup("ABC"), Lookup("~\1DEF")));
  // The waiter outlives the disconnect and is told by the new connection's answer.
  EXPECT_CALL(waiters, ReKeyOperator(kFirst, "ABC", Ne(0u), _));
  Answer("ABC", {"\1ABC"});
  // The refusal did not outlive the connection, so XYZ may be asked again.
  EXPECT_EQ(symbols.CheckSymbolStatus("XYZ"), SymbolStatus::kPending);
}

TEST_F(SymbolRegistryTest, NeverSendsOrWaitsForATextThatIsTooLong) {
  // With its terminator, a text of 254 characters takes 255 bytes, the longest accepted.
  EXPECT_TRUE(symbols.SendSymbolRequest(std::string(254, 'A')));
  EXPECT_THAT(link.TakeSent(), ElementsAre(Lookup(std::string(254, 'A'))));

  EXPECT_FALSE(symbols.SendSymbolRequest(std::string(255, 'A')));
  EXPECT_FALSE(symbols.ResolveSymbol(std::string(255, 'A'), kFirst).pending);
  EXPECT_EQ(symbols.ResolveSymbol(std::string(255, 'A')).index, 0u);
  EXPECT_THAT(link.TakeSent(), IsEmpty());
}

TEST_F(SymbolRegistryTest, BlockedThreadsEachWaitForTheirOwnAnswer) {
  auto abc = ResolveOnAnotherThread("ABC");
  auto xyz = ResolveOnAnotherThread("XYZ");
  // An asker who does not wait must not use up the answer meant for the blocked thread.
  symbols.CheckSymbolStatus("XYZ");

  const uint32_t xyz_index = Answer("XYZ", {"\2XYZ"});
  EXPECT_EQ(xyz.get(), xyz_index);
  EXPECT_FALSE(IsDone(abc));
  const uint32_t abc_index = Answer("ABC", {"\1ABC"});
  EXPECT_EQ(abc.get(), abc_index);
}

TEST_F(SymbolRegistryTest, ADisconnectEndsTheWait) {
  auto abc = ResolveOnAnotherThread("ABC");
  symbols.OnDisconnected(folder, 7);
  EXPECT_EQ(abc.get(), 0u);
}

// Time passes only while a thread is blocked, and then at once.
class ImpatientClock final : public TimeSource {
 public:
  Millis Now() override { return now_; }
  void Sleep(Millis span) override { now_ += span; }
  Millis BlockingSpan(Millis remaining) override {
    // Jumps to the end of the wait and returns 0, so a timeout expires without real blocking.
    Sleep(remaining);
    return 0;
  }
  UnixTime Utc() override { return 0; }
  int32_t LocalOffset(UnixTime) override { return 0; }

 private:
  Millis now_ = 0;
  // Puts this clock in force for as long as it lives, in place of the fixture's.
  Replaceable<TimeSource>::Scope in_force_{*this};
};

TEST_F(SymbolRegistryTest, WaitsTenRoundTripsWithinLimits) {
  const struct {
    uint32_t round_trip;
    bool user_mode;
    Millis wait;
  } cases[] = {
      {50, false, 2000}, {50, true, 5000}, {300, false, 3000}, {1500, true, 10000}, {0x80000000, false, 10000}};
  for (const auto& [round_trip, user_mode, wait] : cases) {
    // A new clock starts at 0 for each case, so the time afterwards is the length of the wait.
    ImpatientClock impatient;
    link.round_trip = round_trip;
    symbols.SetUserMode(user_mode);
    EXPECT_EQ(symbols.ResolveSymbol("ABC").index, 0u);
    EXPECT_EQ(Clock::Now(), wait) << round_trip;
  }
}

TEST_F(SymbolRegistryTest, InUserModeAWaiterBlocksInsteadOfBeingTold) {
  symbols.SetUserMode(true);
  // The answer arrives from inside the wait, on the same thread, so no second thread is needed.
  link.before_wait = [&] { Answer("ABC", {"\1ABC"}); };
  EXPECT_NE(symbols.ResolveSymbol("ABC", kFirst).index, 0u);
}

TEST_F(SymbolRegistryTest, OnlySendsWhereItMustNotBlock) {
  symbols.SetUserMode(true);
  EXPECT_TRUE(symbols.ResolveWithoutWaiting("A", kFirst).pending);
  link.may_wait = false;
  symbols.ResolveSymbol("B");
  EXPECT_TRUE(symbols.ResolveSymbol("C", kFirst).pending);
  // Allowed again, so that D tests the setting alone.
  link.may_wait = true;
  symbols.SetWaitForReplies(false);
  symbols.ResolveSymbol("D");

  EXPECT_EQ(link.waits, 0);
  EXPECT_THAT(link.TakeSent(), ElementsAre(Lookup("A"), Lookup("B"), Lookup("C"), Lookup("D")));
}

TEST_F(SymbolRegistryTest, FollowsAChangeOfTheMarketHours) {
  const uint32_t index = Answer("ABC", {"\1ABC"});
  market_hours.AddPattern("NYSE:A*", 3);
  EXPECT_EQ(symbols.GetMktHoursIndex(index), 3);
  market_hours.AddPattern("NYSE:A*", 4);
  // The index had already been looked up as 3, so a stale result would show here.
  EXPECT_EQ(symbols.GetMktHoursIndex(index), 4);
}

}  // namespace
}  // namespace velmora
