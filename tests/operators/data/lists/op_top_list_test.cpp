/*
 * Tests the tables that the router sends for named top lists. SetUp connects, sees the table of
 * names being asked for and answers it, after which Open can find a list by its name. Tables then
 * arrive through Receive, as raw bytes or from the router's writer, and the test compares the
 * cells of the set and the calls that TableSink kept. The bind and release messages that Sent
 * returns show when a list's slot is in use.
 */
#include <array>
#include <vector>

#include "operators/framework/sets/sink_link.h"
#include "router/list_messages.h"
#include "support/operator_test.h"
#include "velmora/top_list_set.h"

namespace velmora {
namespace {

using Calls = std::vector<std::array<int32_t, 3>>;
using Messages = std::vector<router::Message>;

// The third byte is the slot: 255 for the table of names, otherwise the row of the name in that
// table, so Losers is 1.
const router::Message kBindNames = {9, 2, 255, 30};
const router::Message kBindLosers = {9, 2, 1, 30};

class TableSink final : public ITLSetSink {
 public:
  void OnNotify(TopListSet*, Kind kind, int32_t row, int32_t column) override { calls.push_back({kind, row, column}); }

  Calls calls;
};

class OpTopListTest : public ConnectedOperatorTest {
 protected:
  void SetUp() override {
    BecomeReady();
    ASSERT_EQ(Sent(MessageType::kTopList), Messages{kBindNames});
    // The names have to be there before a test opens a list, because a name that is not in this
    // table is refused.
    Receive(router::TopListTable(255, server_time, {{"Gainers"}, {"Losers"}}));
  }

  void Open(std::string_view name) {
    list = manager().CreateTopListSet<TopListSet>(name);
    ASSERT_NE(list, nullptr);
    list->SetSink(&sink);
    ASSERT_TRUE(list->Init());
  }

  Calls Heard() {
    return UnderLock([&] { return std::exchange(sink.calls, {}); });
  }

  TableSink sink;
  std::unique_ptr<TopListSet> list;
};

TEST_F(OpTopListTest, TheListOfNamesIsHeldAsSentAndNotReplayed) {
  Open("TopNList");
  EXPECT_STREQ(list->GetString(0, 0), "Gainers");
  // The table came before the set was opened, and its arrival is not reported afterwards. The
  // name's first letter also stays, where "\001A" in another list turns into "NYSE:A".
  EXPECT_EQ(Heard(), Calls());
  // Names are matched with their case.
  EXPECT_EQ(manager().CreateTopListSet<TopListSet>("losers"), nullptr);
  EXPECT_EQ(Sent(MessageType::kTopList), Messages());
}

TEST_F(OpTopListTest, EachSoundTableReplacesTheLast) {
  Open("Losers");
  // Four bytes of time, lowest first (0x0708 = 1800, shown as 01:00:00), then the table's two
  // dimensions, then the cells with their length in front. The last cell has length 0 and is an
  // empty text, not a null.
  Receive({9, 1, 0x08, 0x07, 0, 0, 2, 2, 2, 1, 'A', 2, '-', '5', 2, 'Z', 'Z', 0});
  EXPECT_EQ(Heard(), (Calls{{1, 0, 0}}));
  EXPECT_EQ(list->GetNRecs(), 2);
  EXPECT_EQ(list->GetNFields(), 2);
  EXPECT_STREQ(list->GetString(0, 0), "NYSE:A");
  EXPECT_STREQ(list->GetString(0, 1), "-5");
  EXPECT_STREQ(list->GetString(1, 0), "ZZ");
  EXPECT_STREQ(list->GetString(1, 1), "");
  for (const auto& [row, column] : {std::pair<int32_t, int16_t>{-1, 0}, {2, 2}, {0, 3}, {0, -1}}) {
    EXPECT_EQ(list->GetString(row, column), nullptr);
  }
  char title[32];
  list->GetTitle(title, sizeof title);
  EXPECT_STREQ(title, "Losers at 01:00:00");

  // The cell promises 3 bytes and has 2, so the table is dropped whole: the old cells stay and no
  // call is made.
  Receive({9, 1, 0, 0, 0, 0, 1, 1, 3, 1, 'B'});
  EXPECT_STREQ(list->GetString(0, 0), "NYSE:A");
  Receive({9, 1, 0, 0, 0, 0, 3, 0});
  EXPECT_EQ(list->GetString(0, 2), nullptr);
  EXPECT_EQ(Heard(), Calls());
}

TEST_F(OpTopListTest, TheThirdColumnIsTheNameOnceThatIsKnown) {
  Open("Losers");
  // The "x" and "y" sent for the third column are never shown: it holds the symbol until a lookup
  // brings the name.
  Receive(router::TopListTable(1, server_time, {{"\001A", "1", "x"}, {"\001B", "2", "y"}}));
  EXPECT_STREQ(list->GetString(1, 2), "NYSE:B");
  AnswerLookup("NYSE:B", {.symbol = "B", .server_id = 2, .name = "B Corp."});
  EXPECT_EQ(Heard(), (Calls{{1, 0, 0}, {1, 1, 2}}));
  EXPECT_STREQ(list->GetString(1, 2), "B Corp.");

  // The rows have changed places and have a single column, yet the third is still served. A name
  // goes with its symbol, not with its row, so B Corp. is now in row 0.
  Receive(router::TopListTable(1, server_time, {{"\001B"}, {"\001A"}}));
  EXPECT_STREQ(list->GetString(0, 2), "B Corp.");
  EXPECT_STREQ(list->GetString(1, 2), "NYSE:A");
}

// A call passes when the set has been initialised and has a sink; lacking either, it is refused.
TEST_F(OpTopListTest, TheHostCanCallItsOwnSinkOnceItHasInitialisedTheSet) {
  Open("Losers");
  EXPECT_TRUE(list->Notify(3, TopListSet::kNameColumn));
  EXPECT_EQ(Heard(), (Calls{{1, 3, 2}}));

  const auto idle = manager().CreateTopListSet<TopListSet>("Losers");
  idle->SetSink(&sink);
  EXPECT_FALSE(idle->Notify(0, 0));
  list->SetSink(nullptr);
  EXPECT_FALSE(list->Notify(0, 0));
  EXPECT_EQ(Heard(), Calls());
}

TEST_F(OpTopListTest, TheSlotIsBoundAfterEachLogonAndFreedAfterTheLinger) {
  Open("Losers");
  EXPECT_EQ(Sent(MessageType::kTopList), Messages{kBindLosers});
  DropConnection();
  BecomeReady();
  // The new connection knows no slots, so the names are bound again first and then the list that
  // is still open.
  EXPECT_EQ(Sent(MessageType::kTopList), (Messages{kBindNames, kBindLosers}));

  list.reset();
  // One second short of the minute the slot is still bound, so opening the list again sends
  // nothing.
  PassTime(59'000);
  Open("Losers");
  EXPECT_EQ(Sent(MessageType::kTopList), Messages());
  list.reset();
  PassTime(60'000);
  // The second byte is now 0 instead of 2, which releases slot 1.
  EXPECT_EQ(Sent(MessageType::kTopList), (Messages{{9, 0, 1, 30}}));
}

}  // namespace
}  // namespace velmora
