/*
 * Tests the Level II book from symbol lookup and subscription to its parts, live quotes,
 * participant names and repair. Subscribe logs on, opens a set and keeps the book request, whose
 * tag Send and Stream then use to address what they deliver. The sink records each notification,
 * and Heard, Sent and TakeAsked empty what they return, so the order of these calls decides what a
 * check covers. A recurring rule is that quotes arriving between the first and last part of a book
 * are held back and applied after it.
 */
#include "operators/data/depth/op_level_ii.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "router/book_messages.h"
#include "support/operator_test.h"

namespace velmora {
namespace {

using router::BookPart;
using Call = std::array<uint32_t, 4>;
using Calls = std::vector<Call>;
using Texts = std::vector<std::string>;

// A call is recorded as kind, side, row and changed fields; the last three are zero for news about
// the whole set.
constexpr Call kLookupEnded = {0, 0, 0, 0};
constexpr Call kBookChanged = {1, 0, 0, 0};
constexpr Call kNamesKnown = {3, 0, 0, 0};
constexpr uint32_t kNoRow = 0xFFFFFFFF;

// Only stores the calls, so that tests can compare their number and order afterwards.
class BookSink final : public ILevelIISetSink {
 public:
  void OnNotify(LevelIISet*, Kind kind, uint32_t is_bid, uint32_t row, uint32_t changes) override {
    calls.push_back({kind, is_bid, row, changes});
  }

  Calls calls;
};

class OpLevelIITest : public ConnectedOperatorTest {
 protected:
  // Opening again replaces the old set only after the new one exists, so the book is never without
  // a set in between. Both report to the same sink.
  void Open(std::string_view text = "ABC") {
    book = manager().CreateLevelIISet<LevelIISet>(text);
    book->SetSink(&sink);
    ASSERT_TRUE(book->Init());
  }

  // The symbol is learnt before the set is opened, so the book request goes out without a lookup.
  // Tests that change the listing or the permissions must do so before this call.
  void Subscribe() {
    BecomeReady();
    LearnSymbol("ABC", listing);
    Open();
    ExpectRequest();
  }

  // Insists on exactly one message of this type. Name requests use the same type, so a test has to
  // take those first.
  void ExpectRequest() {
    const auto sent = Sent(MessageType::kLevelII);
    ASSERT_EQ(sent.size(), 1u);
    request = router::ParseBookRequest(sent[0]).value();
  }

  // The time is in whole minutes with 7 seconds beside it, which is why the tests expect 12:00:07.
  TickEntry Bid(uint32_t participant, int32_t price, uint32_t size = 100) const {
    const uint32_t minute = server_time.value() / ETime::kMinute;
    return {minute, 7, 12, tick_flags::kBid, 'R', participant, price, size};
  }

  void Send(BookPart part, const std::vector<TickEntry>& rows = {}) {
    Receive(router::BookAnswer(request, part, rows));
  }
  // Hands the quote straight to the manager under the tag of the latest request, without a server
  // message.
  void Stream(const TickEntry& quote) { manager().DeliverTick(OpTag{request.tag}, quote); }

  Calls Heard() {
    return UnderLock([&] { return std::exchange(sink.calls, {}); });
  }

  Texts Bids(int16_t field) const {
    Texts texts;
    // The row to read is the number of texts found so far. A field that has no text fails on row 0
    // and gives an empty list.
    for (char text[32]; book->GetBidRecString(static_cast<int32_t>(texts.size()), field, text, sizeof text);) {
      texts.push_back(text);
    }
    return texts;
  }

  // Has the client see a sign of a spoiled stream, and then a sound one for long enough to repair it.
  void Repair() {
    client().stream_damage().Note();
    PassTime(StreamDamage::kSoundFor);
  }

  // What the client has asked for since the last call: how many books (the last one kept in `request`), and the
  // codes of the names, in order.
  struct Asked {
    size_t books = 0;
    std::vector<uint16_t> names;
    bool operator==(const Asked&) const = default;
    friend void PrintTo(const Asked& asked, std::ostream* out) {
      *out << asked.books << " books, names of";
      for (const uint16_t code : asked.names) *out << ' ' << code;
    }
  };
  Asked TakeAsked() {
    Asked asked;
    for (const auto& sent : Sent(MessageType::kLevelII)) {
      // Names and books are asked for by the same message type, so the narrower form is tried
      // first and whatever is left must be a book request.
      if (const auto names = router::ParseParticipantNamesRequest(sent)) {
        asked.names.insert(asked.names.end(), names->codes.begin(), names->codes.end());
      } else {
        request = router::ParseBookRequest(sent).value();
        ++asked.books;
      }
    }
    // Names may be asked for in several messages; sorting lets a test ignore how they were split.
    std::ranges::sort(asked.names);
    return asked;
  }

  std::string Title() const {
    char title[64];
    book->GetTitle(title, sizeof title);
    return title;
  }

  router::Listing listing{.symbol = "ABC", .server_id = 7, .name = "ABC Inc."};
  router::BookRequest request;
  BookSink sink;
  std::unique_ptr<LevelIISet> book;
};

TEST_F(OpLevelIITest, ServesEveryFieldOfBothSides) {
  Subscribe();
  EXPECT_TRUE(request.by_participant);
  TickEntry ask = Bid(2, 1010, 2500);
  ask.Flags = tick_flags::kAsk;
  // Only the low byte, 0xF0, is kept, and it is read back with its sign extended as 0xFFFFFFF0.
  ask.Indicator = 0x1F0;
  Send(BookPart::kFirst, {Bid(1, 1000), ask});
  Send(BookPart::kLast, {Bid(2, 1005, 1200)});
  EXPECT_EQ(Heard(), (Calls{kBookChanged, kBookChanged}));
  EXPECT_EQ(Title(), "ABC Inc. {Level II}");
  EXPECT_EQ(Bids(LevelIISet::kPrice), (Texts{"10.05", "10.00"}));
  EXPECT_EQ(Bids(LevelIISet::kSize), (Texts{"1,200", "100"}));
  EXPECT_EQ(Bids(LevelIISet::kCondition), (Texts{"R", "R"}));
  for (const int16_t field : {4, 6, 7, 8, -1}) EXPECT_EQ(Bids(field), Texts()) << field;

  std::vector<uint32_t> values;
  // Reads fields from 0 until one is refused, so the expected list also fixes that there are
  // eight. The 7 seconds add 3 to the time value.
  for (uint32_t value; book->GetAskRecDWord(0, static_cast<int16_t>(values.size()), &value);) values.push_back(value);
  EXPECT_EQ(values, (std::vector<uint32_t>{server_time.value() + 3, 1010, 2500, 2, 12, 0xFFFFFFF0, 0, 0}));
  uint32_t value;
  // Row 65536 would become the valid row 0 if the index were cut to 16 bits.
  for (const int32_t row : {-1, 1, 65536}) EXPECT_FALSE(book->GetAskRecDWord(row, 1, &value)) << row;

  clock.SetLocalOffset(0);
  // Eleven hours after the quote the text is a time of day; after thirteen it is a date with hour
  // and minute.
  clock.SetUtc(server_time.AsUtcFields() + 11 * 3600);
  EXPECT_EQ(Bids(LevelIISet::kTime)[0], "12:00:07");
  clock.SetUtc(server_time.AsUtcFields() + 13 * 3600);
  EXPECT_EQ(Bids(LevelIISet::kTime)[0], "06/18 12:00");
}

TEST_F(OpLevelIITest, ReportsWhereEachUpdateWent) {
  Subscribe();
  Send(BookPart::kLast, {Bid(1, 1000, 200), Bid(2, 1002)});
  Heard();
  TickEntry trade = Bid(1, 1000);
  trade.Flags = tick_flags::kSale;
  // In turn: a better price with a smaller size, the same quote again, a new participant, a size
  // of zero that removes one, and a sale, which belongs to neither side.
  for (const TickEntry& quote : {Bid(1, 1005), Bid(1, 1005), Bid(3, 900), Bid(2, 1002, 0), trade}) Stream(quote);
  // The 6 is the price and size bits together, and 63 marks all fields of a new row. The repeated
  // quote is reported with no changes, and a removed one with no row.
  EXPECT_EQ(Heard(), (Calls{{2, 1, 0, 6}, {2, 1, 0, 0}, {2, 1, 2, 63}, {2, 1, kNoRow, 0}, {2, 0, kNoRow, 0}}));

  uint32_t size_trend = 0, price_trend = 0;
  book->GetBidRecDWord(0, LevelIISet::kSizeTrend, &size_trend);
  book->GetBidRecDWord(0, LevelIISet::kPriceTrend, &price_trend);
  // The size fell from 200 to 100 and the price rose. The identical quote that followed has not
  // reset either trend.
  EXPECT_EQ(size_trend, 0xFFFFFFFF);
  EXPECT_EQ(price_trend, 1u);
}

TEST_F(OpLevelIITest, QuotesThatOvertakeTheBookAreAppliedHoweverItEnds) {
  Subscribe();
  // The book ends once with a row older than the held quotes and once with an empty part; the last
  // held quote, 10.02, wins both times.
  for (const std::vector<TickEntry>& last_part : {std::vector{Bid(1, 990)}, {}}) {
    Send(BookPart::kFirst, {Bid(1, 1000)});
    Heard();
    Stream(Bid(1, 1001));
    Stream(Bid(1, 1002));
    EXPECT_EQ(Bids(LevelIISet::kPrice), Texts{"10.00"});
    Send(BookPart::kLast, last_part);
    EXPECT_EQ(Bids(LevelIISet::kPrice), Texts{"10.02"});
    // Held quotes are not reported one by one; the end of the book gives a single call for all of
    // them.
    EXPECT_EQ(Heard(), Calls{kBookChanged});
  }

  // An empty first part still clears the old book, but tells the sink nothing.
  Send(BookPart::kFirst);
  EXPECT_EQ(book->GetNBids(), 0);
  EXPECT_EQ(Heard(), Calls());

  Send(BookPart::kFirst, {Bid(1, 1000)});
  // The queue has a limit. Filling it applies the held quotes although no last part has come.
  for (size_t i = 0; i < OpLevelII::kMaxQueuedQuotes; ++i) Stream(Bid(1, 1003));
  EXPECT_EQ(Bids(LevelIISet::kPrice), Texts{"10.03"});
}

TEST_F(OpLevelIITest, APartThatIsCutShortChangesNothing) {
  Subscribe();
  Send(BookPart::kLast, {Bid(1, 1000)});
  router::Message cut = router::BookAnswer(request, BookPart::kFirst, std::vector{Bid(2, 900), Bid(3, 800)});
  // The cut falls in the second row, yet the complete first row is not taken either. The old book
  // stays, and since no new book has begun, the next quote is applied at once.
  cut.resize(cut.size() - 3);
  Receive(cut);
  Stream(Bid(4, 700));
  EXPECT_EQ(Bids(LevelIISet::kPrice), (Texts{"10.00", "7.00"}));
}

TEST_F(OpLevelIITest, AsksOnceForEachParticipantsName) {
  Subscribe();
  Send(BookPart::kLast, {Bid(5, 1000)});
  Stream(Bid(6, 900));
  // Participant 6 came as a live quote, so its name is asked for only when this text is read. The
  // second read asks nothing, because both requests are still open.
  EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"?", "?"}));
  EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"?", "?"}));
  std::vector<std::vector<uint16_t>> asked;
  for (const auto& sent : Sent(MessageType::kLevelII))
    asked.push_back(router::ParseParticipantNamesRequest(sent)->codes);
  EXPECT_EQ(asked, (std::vector<std::vector<uint16_t>>{{5}, {6}}));

  Receive(router::ParticipantNamesAnswer(request.tag, {{5, "AAAA"}, {6, "BB"}}));
  EXPECT_EQ(Heard().back(), kNamesKnown);
  EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"AAAA", "BB"}));
}

TEST_F(OpLevelIITest, ANameThatWasLostWithTheConnectionIsAskedForAgain) {
  Subscribe();
  Send(BookPart::kLast, {Bid(5, 1000), Bid(6, 900)});
  Receive(router::ParticipantNamesAnswer(request.tag, {{5, "AAAA"}}));
  DropConnection();
  BecomeReady();
  // Lets the pending work run, which sends the book request after the logon.
  PassTime(0);
  ExpectRequest();
  Send(BookPart::kFirst, {Bid(5, 1000), Bid(6, 900)});
  // The name of 5 outlived the connection; the open request for 6 did not, so only 6 is asked for.
  EXPECT_EQ(router::ParseParticipantNamesRequest(Sent(MessageType::kLevelII).at(0))->codes, std::vector<uint16_t>{6});
}

TEST_F(OpLevelIITest, ALesserAccountGetsMarketCentres) {
  permissions.assign(16, 0xAAAAAAAA);
  Subscribe();
  EXPECT_FALSE(request.by_participant);
  Send(BookPart::kLast, {Bid('n', 1000)});
  EXPECT_EQ(Title(), "ABC Inc. {Regional}");
  // The text appears without any names answer having been sent.
  EXPECT_EQ(Bids(LevelIISet::kParticipant), Texts{"nyse"});
}

TEST_F(OpLevelIITest, AnIslandBookSkipsOldOrdersAndIsClearedAtLogon) {
  listing.exchange = 33;
  Subscribe();
  std::vector<TickEntry> orders = {Bid(70'000, 1000), Bid(70'001, 1000)};
  // Order times count minutes, so an order 600 minutes old is kept and one of 601 is skipped.
  orders[0].Time -= 600;
  orders[1].Time -= 601;
  Send(BookPart::kLast, orders);
  EXPECT_EQ(Title(), "ABC Inc. {Island Book}");
  EXPECT_EQ(Bids(LevelIISet::kParticipant), Texts{"70000"});

  DropConnection();
  BecomeReady();
  // The old orders are gone right after the logon, before the new book has even been asked for.
  EXPECT_EQ(book->GetNBids(), 0);
  PassTime(0);
  ExpectRequest();
}

// A made-up quote stays in the book until the book comes again.
TEST_F(OpLevelIITest, SubscribesAgainOnceASpoiledStreamIsSound) {
  Subscribe();
  Send(BookPart::kLast, {Bid(1, 1000)});
  // Takes the name request away; otherwise ExpectRequest below would find two messages.
  Sent(MessageType::kLevelII);  // The participant's name.
  Stream(Bid(2, 9900));
  EXPECT_EQ(book->GetNBids(), 2);
  manager().BroadcastStreamRepaired();
  PassTime(0);
  ExpectRequest();
  Send(BookPart::kFirst, {Bid(1, 1000)});
  Send(BookPart::kLast);
  EXPECT_EQ(book->GetNBids(), 1);
}

// A first part that no last part follows, as one made up on the way, would hold the quotes back for good.
TEST_F(OpLevelIITest, ABookWhoseLastPartIsLongOverdueIsAskedForAgain) {
  Subscribe();
  Send(BookPart::kLast, {Bid(1, 1000), Bid(2, 990)});
  // This opens a second book that is never finished, so the quote after it is held back. Names are
  // asked for as parts arrive, which is why 9 is already among them.
  Send(BookPart::kFirst, {Bid(9, 5000)});
  Stream(Bid(1, 1001));
  PassTime(OpLevelII::kLongestPauseInBook - 1);
  EXPECT_EQ(TakeAsked(), (Asked{0, {1, 2, 9}}));
  PassTime(1);
  EXPECT_EQ(TakeAsked(), Asked{1});

  Send(BookPart::kFirst, {Bid(1, 1001), Bid(2, 990)});
  Stream(Bid(2, 995));
  Send(BookPart::kLast);
  EXPECT_EQ(Bids(LevelIISet::kPrice), (Texts{"10.01", "9.95"}));

  // One that the second answer leaves unfinished too is taken as it stands, and nothing more is asked.
  Send(BookPart::kFirst, {Bid(1, 1001)});
  Stream(Bid(3, 980));
  PassTime(OpLevelII::kLongestPauseInBook);
  // The held quote of participant 3 is not in the book yet, and no name is asked for it.
  EXPECT_EQ(TakeAsked(), Asked{1});
  Stream(Bid(4, 970));
  // Nothing answers the repeated request. After a second full pause the held quotes go in, giving
  // 9.80 and 9.70, and a third pause sends no further request.
  PassTime(OpLevelII::kLongestPauseInBook);
  EXPECT_EQ(Bids(LevelIISet::kPrice), (Texts{"10.01", "9.80", "9.70"}));
  PassTime(OpLevelII::kLongestPauseInBook);
  EXPECT_EQ(TakeAsked(), Asked{});
}

// Parts numbered anyhow, long pauses between them, quotes among them, a book sent again unasked: all are taken.
TEST_F(OpLevelIITest, TakesABookInPartsHoweverTheServerPacesThem) {
  Subscribe();
  Send(BookPart::kFirst, {Bid(1, 1000)});
  // An unknown part number counts as a middle part: its row is added and the book stays open.
  Send(static_cast<BookPart>(7), {Bid(2, 990)});
  Stream(Bid(1, 1002));
  // Long enough for the book to be asked for again, yet the late parts of the first answer are
  // still added to it.
  PassTime(OpLevelII::kLongestPauseInBook + 2000);
  Send(BookPart::kMiddle, {Bid(3, 980)});
  Send(BookPart::kLast, {Bid(4, 970)});
  EXPECT_EQ(Bids(LevelIISet::kPrice), (Texts{"10.02", "9.90", "9.80", "9.70"}));

  // The answer to the book asked for again.
  EXPECT_EQ(TakeAsked(), (Asked{1, {1, 2, 3, 4}}));
  Send(BookPart::kFirst, {Bid(1, 1002), Bid(2, 990)});
  Send(BookPart::kLast, {Bid(3, 980), Bid(4, 970)});
  EXPECT_EQ(Bids(LevelIISet::kPrice), (Texts{"10.02", "9.90", "9.80", "9.70"}));

  Send(BookPart::kLast, {Bid(5, 960)});
  // A first part always starts afresh, so participant 5 from the book just before is gone and only
  // 9.50 remains.
  Send(BookPart::kFirst, {Bid(6, 950)});
  Send(BookPart::kLast);
  EXPECT_EQ(Bids(LevelIISet::kPrice), Texts{"9.50"});
  EXPECT_EQ(TakeAsked(), (Asked{0, {5, 6}}));
}

// A names reply made up on the way cannot be told from a genuine one; the names are asked for again once the stream
// is sound, by the book that comes again or by a read of its rows, and show until the answer.
TEST_F(OpLevelIITest, AsksForTheNamesAgainOnceASpoiledStreamIsSound) {
  Subscribe();
  Send(BookPart::kLast, {Bid(5, 1000), Bid(6, 900)});
  EXPECT_EQ(TakeAsked(), (Asked{0, {5, 6}}));
  const auto genuine = router::ParticipantNamesAnswer(request.tag, {{5, "AAAA"}, {6, "BBBB"}});
  for (const bool read_first : {false, true}) {
    SCOPED_TRACE(read_first);
    Receive(genuine);
    // The tag is not that of the request, but the names are taken all the same and replace those
    // already known.
    Receive(router::ParticipantNamesAnswer(0x5A5A, {{5, "EVIL"}}));
    EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"EVIL", "BBBB"}));
    Repair();
    // The repair itself asks only for the book; the names wait for one of the two events tested
    // below.
    EXPECT_EQ(TakeAsked(), Asked{1});
    if (read_first) {
      EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"EVIL", "BBBB"}));
      EXPECT_EQ(TakeAsked(), (Asked{0, {5, 6}}));
    }
    Send(BookPart::kFirst, {Bid(5, 1000), Bid(6, 900)});
    Send(BookPart::kLast);
    // If a read has already asked for the names, the returning book does not ask a second time.
    EXPECT_EQ(TakeAsked(), (read_first ? Asked{} : Asked{0, {5, 6}}));
    Receive(genuine);
    EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"AAAA", "BBBB"}));
    EXPECT_EQ(TakeAsked(), Asked{});
    // Repairs keep a least distance in time. Without this wait the next pass would not get its
    // own.
    PassTime(StreamDamage::kLeastBetweenRepairs);
  }
}

// Names in several replies, and some that were not asked for: the server's word is taken for each.
TEST_F(OpLevelIITest, TakesNamesHoweverTheServerSplitsThem) {
  Subscribe();
  Send(BookPart::kLast, {Bid(5, 1000), Bid(6, 900), Bid(8, 800)});
  EXPECT_EQ(TakeAsked(), (Asked{0, {5, 6, 8}}));
  // Name 7 was not asked for but is stored, so the quote of participant 7 further down needs no
  // request. A name that comes twice takes the later text, here BB instead of BBBB.
  Receive(router::ParticipantNamesAnswer(request.tag, {{6, "BBBB"}, {7, "CCCC"}}));
  Receive(router::ParticipantNamesAnswer(request.tag, {{5, "AAAA"}}));
  Receive(router::ParticipantNamesAnswer(request.tag, {{8, "DDDD"}, {6, "BB"}}));
  Stream(Bid(7, 700));
  EXPECT_EQ(Bids(LevelIISet::kParticipant), (Texts{"AAAA", "BB", "DDDD", "CCCC"}));
  EXPECT_EQ(TakeAsked(), Asked{});
}

TEST_F(OpLevelIITest, SetsShareOneSubscriptionUntilTheLingerIsOver) {
  Subscribe();
  Send(BookPart::kLast);
  // The second set joins the running subscription, so no new book request is sent.
  Open();
  EXPECT_EQ(Heard(), Calls{kBookChanged});
  EXPECT_TRUE(Sent(MessageType::kLevelII).empty());

  book.reset();
  // The subscription outlives its last set by 30 seconds: at 29,000 ms nothing is sent, and 1000
  // ms later it is given up.
  PassTime(29'000);
  EXPECT_TRUE(Sent(MessageType::kUnsubscribe).empty());
  PassTime(1000);
  EXPECT_EQ(Sent(MessageType::kUnsubscribe), (std::vector<router::Message>{{11, 2, 7, 0, 0, 0}}));
}

TEST_F(OpLevelIITest, ASetOpenedWhileLoggedOffLooksItsSymbolUpAfterTheLogon) {
  ASSERT_TRUE(client().Start());
  // The client is started but not logged on, so the lookup cannot be answered yet and the title
  // says so. The book request follows only when the listing is known.
  Open();
  EXPECT_EQ(Title(), "ABC (Looking up..)");
  BecomeReady();
  AnswerLookup("ABC", listing);
  EXPECT_EQ(Heard(), Calls{kLookupEnded});
  ExpectRequest();
  EXPECT_TRUE(request.by_participant);
}

TEST_F(OpLevelIITest, TheHostCanCallItsOwnSinkOnceItHasInitialisedTheSet) {
  Subscribe();
  Heard();
  // Row 4 does not exist in this empty book; the values are passed to the sink as they are,
  // without a check.
  EXPECT_TRUE(book->Notify(ILevelIISetSink::kRowChanged, 1, 4, ILevelIISetSink::kSizeChanged));
  EXPECT_EQ(Heard(), (Calls{{2, 1, 4, 4}}));

  // This set has a sink but Init was not called, so it refuses to notify. An initialised set whose
  // sink was removed refuses as well.
  const auto idle = manager().CreateLevelIISet<LevelIISet>("ABC");
  idle->SetSink(&sink);
  EXPECT_FALSE(idle->Notify(ILevelIISetSink::kBookChanged, 0, 0, 0));
  book->SetSink(nullptr);
  EXPECT_FALSE(book->Notify(ILevelIISetSink::kBookChanged, 0, 0, 0));
  EXPECT_EQ(Heard(), Calls());
}

TEST_F(OpLevelIITest, ARefusedSymbolIsNotFoundAndNeverRequested) {
  BecomeReady();
  // Text that does not parse gives no set at all, whereas a well-formed unknown symbol gives one
  // that reports a failed lookup.
  EXPECT_EQ(manager().CreateLevelIISet<LevelIISet>("(ABC"), nullptr);
  Open("NOPE");
  AnswerLookup("NOPE", {});
  EXPECT_EQ(Heard(), Calls{kLookupEnded});
  EXPECT_EQ(Title(), "NOPE (Not Found!)");

  book.reset();
  // Waits as long as a subscription lingers. The set opened afterwards shows the refusal at once,
  // with no second answer to a lookup.
  PassTime(30'000);
  Open("NOPE");
  EXPECT_EQ(Title(), "NOPE (Not Found!)");
  EXPECT_TRUE(Sent(MessageType::kLevelII).empty());
}

}  // namespace
}  // namespace velmora
