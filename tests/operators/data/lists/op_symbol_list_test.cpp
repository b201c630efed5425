/*
 * Tests the symbol lists that a text such as "StockOptions,ABC" opens. Open creates and
 * initialises a set; the test then reads the request that went to the router, feeds back parts and
 * an end with Receive, and compares the notices in ListSink and the columns of the set with what
 * it expects. Industry lists are answered from a local file of codes instead. Some tests drop the
 * connection halfway, since a list has to survive that.
 */
#include <array>
#include <string>
#include <vector>

#include "operators/framework/sets/sink_link.h"
#include "router/list_messages.h"
#include "support/operator_test.h"
#include "velmora/symbol_set.h"

namespace velmora {
namespace {

using Calls = std::vector<std::array<int32_t, 3>>;
using Texts = std::vector<std::string>;

// Keeps each call as {kind, a, b}. For kind 1 the numbers are the first and last row added: two
// rows are {1, 0, 1}, and a part that adds none after them is {1, 2, 1}, its last below its first.
// Kind 2 is a changed description, kind 3 completion.
class ListSink final : public ISymbolSetSink {
 public:
  void OnNotify(SymbolSet*, Kind kind, int32_t a, int32_t b) override { calls.push_back({kind, a, b}); }

  Calls calls;
};

class OpSymbolListTest : public ConnectedOperatorTest {
 protected:
  void SetUp() override {
    // Set before BecomeReady, so that the codes are in place when the client comes up.
    industry_codes_file = "0100,Energy\n0101,Oil\n0200,Finance\n0201,Banks\n";
    BecomeReady();
  }

  void Open(std::string_view text) {
    list = manager().CreateSymbolSet<SymbolSet>(text);
    ASSERT_NE(list, nullptr) << text;
    list->SetSink(&sink);
    ASSERT_TRUE(list->Init());
  }

  // Takes the request sent since the last look. Callers rely on Sent handing out a message once,
  // as they read element 0 again after each Open. A request that is absent makes at() throw, which
  // fails the test.
  router::SymbolListRequest ExpectRequest() {
    return router::ParseSymbolListRequest(Sent(MessageType::kSymbolList).at(0)).value();
  }

  Calls Heard() {
    return UnderLock([&] { return std::exchange(sink.calls, {}); });
  }

  // Reads rows until GetString returns null. The texts are copied before LeaveRead, after which
  // the pointers may no longer hold.
  Texts Column(int16_t field) const {
    Texts texts;
    list->EnterRead();
    while (const char* text = list->GetString(static_cast<int32_t>(texts.size()), field)) texts.push_back(text);
    list->LeaveRead();
    return texts;
  }

  ListSink sink;
  std::unique_ptr<SymbolSet> list;
};

// Case does not matter, and a keyword may be cut short, even to nothing: "Stock" and "" ask for
// kind 2 as "stockoptions" does. One that is too long is refused, as is a missing comma. What
// follows the first comma is the argument, further commas included; an industry's name becomes its
// code, and an unknown name is refused.
TEST_F(OpSymbolListTest, TheKeywordChoosesWhatIsAskedFor) {
  const struct {
    const char* text;
    uint8_t kind;
    const char* argument;
  } cases[] = {{"stockoptions,ABC", 2, "ABC"},
               {"Stock,A,B", 2, "A,B"},
               {",X", 2, "X"},
               {"Opt,", 4, ""},
               {"IndustryGroups,banks", 3, "0201"}};
  for (const auto& [text, kind, argument] : cases) {
    Open(text);
    const auto request = ExpectRequest();
    EXPECT_EQ(request.kind, kind) << text;
    EXPECT_EQ(request.argument, argument) << text;
  }
  for (const char* text : {"StockOptions", "StockOptionsX,ABC", "Bonds,ABC", "IndustryGroups,Whaling"}) {
    EXPECT_EQ(manager().CreateSymbolSet<SymbolSet>(text), nullptr) << text;
  }
}

TEST_F(OpSymbolListTest, SectorsAndIndustriesNeedNoServer) {
  Open("IndustryGroups,sectors");
  EXPECT_EQ(Heard(), (Calls{{1, 0, 1}, {3, 0, 0}}));
  EXPECT_EQ(Column(0), (Texts{"0100", "0200"}));
  EXPECT_EQ(Column(1), (Texts{"Energy", "Finance"}));
  Open("IndustryGroups,Industries");
  EXPECT_EQ(Column(1), (Texts{"Oil", "Banks"}));
  Open("IndustryGroups,Industries,Finance");
  EXPECT_EQ(Column(0), Texts{"0201"});
  EXPECT_EQ(Column(2), Texts());
  EXPECT_EQ(list->GetString(-1, 0), nullptr);
  EXPECT_TRUE(Sent(MessageType::kSymbolList).empty());
}

TEST_F(OpSymbolListTest, CollectsTheCompleteEntriesOfEachPart) {
  Open("StockOptions,ABC");
  const auto request = ExpectRequest();
  // The empty entry and "ZZ" add no row, so this part adds rows 0 and 1. The part of kind 4 below
  // has the right tag but the wrong kind, and causes no call.
  Receive(router::SymbolListPart(request, {"\001ABC", "", "EDJI", "ZZ"}));
  Receive(router::SymbolListPart(request, {}));
  Receive(router::SymbolListPart({.kind = 4, .tag = request.tag}, {"\001NO"}));
  // A part cut off by hand: its first entry of 2 bytes is whole and becomes "NYSE:X", while the
  // next promises 9 bytes and has two, so reading stops there.
  router::Message cut = router::SymbolListPart(request, {});
  cut[8] = 3;
  cut.insert(cut.end(), {2, 1, 'X', 9, 1, 'Y'});
  Receive(cut);
  Receive(router::SymbolListEnd(request));
  EXPECT_EQ(Heard(), (Calls{{1, 0, 1}, {1, 2, 1}, {1, 2, 2}, {3, 0, 0}}));
  EXPECT_EQ(Column(0), (Texts{"NYSE:ABC", ".DJI", "NYSE:X"}));
}

TEST_F(OpSymbolListTest, AnInterruptedListResumesWithoutDoublingRows) {
  Open("StockOptions,ABC");
  Receive(router::SymbolListPart(ExpectRequest(), {"\001A"}));
  DropConnection();
  BecomeReady();
  const auto request = ExpectRequest();
  // The new request starts the list again from the top. "\001A" is already row 0, so just row 1 is
  // reported.
  Receive(router::SymbolListPart(request, {"\001A", "\001B"}));
  Receive(router::SymbolListEnd(request));
  EXPECT_EQ(Heard(), (Calls{{1, 0, 0}, {1, 1, 1}, {3, 0, 0}}));
  EXPECT_EQ(Column(0), (Texts{"NYSE:A", "NYSE:B"}));

  // A completed list is not asked for again after a new logon.
  DropConnection();
  BecomeReady();
  EXPECT_TRUE(Sent(MessageType::kSymbolList).empty());
}

TEST_F(OpSymbolListTest, AListOpenedWhileTheLogonIsBeingAnnouncedIsAskedForOnce) {
  // Opening the list already sends its request; the announcement that follows must not send it
  // again.
  Open("StockOptions,ABC");
  manager().BroadcastLoggedOn(/*user_changed=*/false);
  EXPECT_EQ(Sent(MessageType::kSymbolList).size(), 1u);
}

TEST_F(OpSymbolListTest, TheHostCanCallItsOwnSinkOnceItHasInitialisedTheSet) {
  Open("StockOptions,ABC");
  EXPECT_TRUE(list->Notify(ISymbolSetSink::kDescriptionChanged, 5, 5));
  EXPECT_EQ(Heard(), (Calls{{2, 5, 5}}));

  const auto idle = manager().CreateSymbolSet<SymbolSet>("StockOptions,ABC");
  idle->SetSink(&sink);
  // This set has a sink but was never initialised, so Notify refuses; the other set refuses once
  // its sink is taken away.
  EXPECT_FALSE(idle->Notify(ISymbolSetSink::kComplete, 0, 0));
  list->SetSink(nullptr);
  EXPECT_FALSE(list->Notify(ISymbolSetSink::kComplete, 0, 0));
  EXPECT_EQ(Heard(), Calls());
}

TEST_F(OpSymbolListTest, ADescriptionComesLateEvenInUserMode) {
  client().SetUserMode(1);
  Open("StockOptions,ABC");
  Receive(router::SymbolListPart(ExpectRequest(), {"\001A", "\001B"}));
  // Discards the notice of the two rows, so that the next one heard comes from the lookups.
  Heard();
  EXPECT_EQ(Column(1), (Texts{"NYSE:A", "NYSE:B"}));
  // A lookup without a result changes nothing and is not reported. Until a name is known, the
  // symbol stands in its column.
  AnswerLookup("NYSE:A", {});
  AnswerLookup("NYSE:B", {.symbol = "B", .server_id = 2, .name = "B Corp."});
  EXPECT_EQ(Heard(), (Calls{{2, 1, 1}}));
  EXPECT_EQ(Column(1), (Texts{"NYSE:A", "B Corp."}));
}

}  // namespace
}  // namespace velmora
