/*
 * Exercises the operator manager: how it shares, starts, releases and deletes operators, delivers
 * messages to them, and refuses requests. A list operator defined here stands in for several
 * operator types and logs its life in a static list, which the tests take and compare. Messages go
 * from the manager to the operator by tag, and from there through the links of its sets to their
 * sinks. A set dropped at once leaves its operator unused but lingering, so many tests open one
 * without keeping it and then move the clock.
 */
#include <functional>
#include <string>
#include <thread>

#include "operators/framework/op_with_sets.h"
#include "series_test.h"
#include "support/recorded_dialogs.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ListSet;

struct ListSink {
  std::function<void(ListSet*, const std::string&)> hear;
};

// Has the shape of the exported sets that are no series.
class ListSet : public LibraryObject {
 public:
  // The link is closed here because the operator may outlive the set and must not call into it
  // afterwards.
  ~ListSet() {
    if (link_) link_->Close();
  }

  void SetSink(ListSink* sink) { link_->SetSink(sink); }
  void Init() {
    // Activation goes through the link, not straight to the operator, so calling Init after the
    // library has unloaded does nothing.
    link_->Ask<OpBase>(false, [&](OpBase&) { return link_->Activate(), true; });
  }
  void Add(const char* text) { added = text; }

  std::string added;

 private:
  friend class velmora::OpManager;
  ListSet() = default;

  SinkLink<ListSet, ListSink>* link_ = nullptr;
};

// Notes its life in `events`, and passes every message on to its sets: lists under the lock, all else outside it.
class OpList final : public OpWithSets<ListSet, ListSink> {
 public:
  // Static, so that the note made by a destructor outlives its operator.
  static inline std::vector<std::string> events;
  static inline std::function<void(OpList&)> during_start;

  using OpWithSets::OpWithSets;
  ~OpList() override { Note("deleted"); }

  // The key alone decides whether two operators are equal, and OnSymbolResolved can change it
  // later, so two live operators may come to have the same key.
  std::weak_ordering Compare(const OpBase& other) const override { return key_ <=> Peer(*this, other).key_; }
  bool Start() override {
    // The hook runs before the note, so whatever gets through during the start is listed ahead of
    // "started".
    if (during_start) during_start(*this);
    Note("started");
    return key_ != "bad";
  }
  Linger GetLinger() const override { return {30'000}; }
  void OnReleased() override { Note("released"); }
  void OnLoggedOn(bool) override { Note("logged on"); }
  void OnSymbolResolved(std::string_view text, uint32_t, bool) override {
    // The note is made first and so carries the old key: re-keying "a" to "b" logs "a resolved".
    Note("resolved");
    key_ = text;
  }
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override {
    Note("received");
    const auto call = [text = std::string(AsText(data))](ListSink& sink, ListSet* set) { sink.hear(set, text); };
    // The message type picks the path, which lets a test try both with the same operator.
    type == MessageType::kSymbolList ? TellSetsUnderLock(call) : TellSets(call);
    // Empty data counts as declined, though it has been noted and passed on by then.
    return !data.empty();
  }

 private:
  void Note(const std::string& event) const { events.push_back(key_ + " " + event); }

  std::string key_{request().expression()};
};

class OpManagerTest : public SeriesTest {
 protected:
  explicit OpManagerTest(const ClientSwitches& switches = {}) : SeriesTest(switches) {
    using enum OpType;
    for (const OpType type : {kSymbolList, kSnapshot, kTopList, kLevelII, kTopicQuery}) Use<OpList>(type);
    OpList::events.clear();
    // Both are static. A hook left over from an earlier test would refer to locals that are gone.
    OpList::during_start = nullptr;
  }

  std::unique_ptr<ListSet> OpenList(std::string_view text) { return manager().CreateSymbolSet<ListSet>(text); }
  static std::vector<std::string> TakeEvents() { return std::exchange(OpList::events, {}); }

  static std::string Nested(std::string_view keyword, int levels) {
    std::string text = "ABC";
    // Each level wraps the text once more: two levels of MA give "MA(MA(ABC)),5".
    for (int level = 0; level < levels; ++level) text = Format("%s(%s)", keyword, text);
    return text + ",5";
  }
};

TEST_F(OpManagerTest, SharesEqualOperatorsOnly) {
  const std::unique_ptr<TRecordSet> sets[] = {Open("ABC,5"),     Open("XYZ,5"),     Open("ABC,5"),
                                              Open("MA(ABC),5"), Open("MA(ABC),5"), Open("ABC,D")};
  for (const auto& set : sets) EXPECT_TRUE(set);
  // The two equal averages stay two operators, but both use the one ABC,5 source that the plain
  // sets share, so BR counts just ABC and XYZ.
  EXPECT_EQ(manager().CountLive(OpType::kMA), 2u);
  EXPECT_EQ(manager().FormatOperatorStats(), "TR:0, BR:2, BAS:0, DY:1, ESA:0, SS:0, TB:0 *:0 /:0 +:0 -:0\n");
}

TEST_F(OpManagerTest, ARefusedRequestLeavesNothingBehind) {
  for (const char* request : {",5", "NOSUCH,5", "MA(NOSUCH),5"}) EXPECT_FALSE(Open(request)) << request;
  for (const int type : {0, 32, 55, 59, 65535}) {
    EXPECT_FALSE(manager().OpenTRecordSet(manager().EmptyRequest().As(static_cast<OpType>(type)), AutoUpdate::kSpan));
  }
  EXPECT_FALSE(manager().CreateLevelIISet<ListSet>("("));
  EXPECT_FALSE(OpenList("bad"));
  // An operator that fails to start is deleted at once, without lingering or being released.
  EXPECT_THAT(TakeEvents(), ElementsAre("bad started", "bad deleted"));
  EXPECT_EQ(manager().CountLive(OpType::kMA), 0u);
}

TEST_F(OpManagerTest, WithoutIntradayAccessOnlyDailyDataIsServed) {
  // Parsed while intraday access still holds. Once it is withdrawn, parsing "ABC,5" gives a daily
  // request, as the last line shows, so the refusal of an intraday one could not be tested.
  const OpRequest minutes = manager().Parse("ABC,5", manager().EmptyRequest()).value();
  client().permissions().SetIntradayAllowed(false);
  EXPECT_FALSE(manager().OpenTRecordSet(minutes, AutoUpdate::kSpan));
  EXPECT_FALSE(manager().CreateTopListSet<ListSet>("Gainers"));
  EXPECT_FALSE(manager().CreateLevelIISet<ListSet>("ABC"));
  EXPECT_EQ(Open("ABC,5")->GetIntervalDWord(), BarInterval::kDaily);
}

TEST_F(OpManagerTest, ADelayedSymbolsRangeEndsEarlier) {
  DefineSymbol("LATE", 15);
  // It is noon, and the delay of 15 minutes moves the newest bar to 11:45.
  EXPECT_EQ(Open("LATE,5")->GetETime0(), ETime::FromCalendar(2003, 6, 18, 11, 45).value());
  EXPECT_EQ(Open("ABC,5")->GetETime0(), ETime::FromCalendar(2003, 6, 18, 12).value());
}

TEST_F(OpManagerTest, AnUnusedOperatorLingersIsReleasedAndLaterDeleted) {
  OpenList("a");
  const OpTag tag = Live(OpType::kSymbolList).tag();
  TickAfter(29'999);
  // Opening the list again restarts the linger time, so 29,999 ms more do not release it. The
  // operator built for this request is deleted as a duplicate, and TakeEvents drops that note.
  OpenList("a");
  TakeEvents();
  TickAfter(29'999);
  manager().BroadcastDisconnected();
  EXPECT_EQ(manager().DeliverMessage(tag, MessageType::kSnapshot, {}), Delivery::kDeclined);

  // The reference stays usable after the release, since the object is deleted only when the grace
  // period ends. Until then the manager treats it as gone: it cannot be released twice, and its
  // tag reaches nothing.
  OpBase& op = Live(OpType::kSymbolList);
  TickAfter(1);
  EXPECT_FALSE(manager().ReleaseOperator(op));
  EXPECT_EQ(manager().DeliverMessage(tag, MessageType::kSnapshot, {}), Delivery::kNoOperator);
  manager().ReKeyOperator(tag, "b", 1, false);
  TickAfter(OpManager::kGracePeriodMs - 1);
  EXPECT_THAT(TakeEvents(), ElementsAre("a received", "a released"));
  TickAfter(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("a deleted"));

  OpenList("b");
  TickAfter(30'000);
  manager().Tick(/*drop_released_at_once=*/true);
  EXPECT_THAT(TakeEvents(), ElementsAre("b started", "b released", "b deleted"));
}

TEST_F(OpManagerTest, AnInputLingersFromTheReleaseOfItsUser) {
  Open("MA(ABC),5");
  // The average still uses the source here, so the disconnection leaves both. Later the source is
  // unused, and a second disconnection drops it with 1 ms of its linger time left.
  manager().BroadcastDisconnected();
  TickAfter(OpTwice::kLinger);
  EXPECT_EQ(manager().CountLive(OpType::kMA), 0u);
  TickAfter(OpSource::kLinger - 1);
  EXPECT_EQ(manager().CountLive(OpType::kIntraday), 1u);
  manager().BroadcastDisconnected();
  EXPECT_EQ(manager().CountLive(OpType::kIntraday), 0u);
}

TEST_F(OpManagerTest, WhatArrivesWhileAnOperatorStartsIsNotLost) {
  OpList::during_start = [&](OpList& op) {
    // Wait gives up the manager's lock while it runs, or the joined thread could never get in. The
    // message is delivered during the start, while the new key and the logon are held back until
    // it has ended, in order.
    manager().Wait([&] {
      std::thread([&] {
        manager().DeliverMessage(op.tag(), MessageType::kSymbolList, {});
        manager().ReKeyOperator(op.tag(), "b", 1, false);
        manager().BroadcastLoggedOn(false);
      }).join();
    });
  };
  EXPECT_TRUE(OpenList("a"));
  EXPECT_THAT(TakeEvents(), ElementsAre("a received", "a started", "a resolved", "b logged on"));
}

TEST_F(OpManagerTest, AnOperatorReKeyedOntoItsTwinDoesNotTakeTheTwinAlong) {
  const auto twin = OpenList("b");
  OpenList("a");
  // Two live operators now have the key "b", and only this one is unused. Its release must not
  // remove the twin.
  manager().ReKeyOperator(Live(OpType::kSymbolList).tag(), "b", 1, false);
  TickAfter(30'000);
  TakeEvents();
  OpenList("b");
  OpenList("a");
  // "b deleted" is the duplicate built for the request and discarded in favour of the twin. No "b
  // started" shows that the twin was still there.
  EXPECT_THAT(TakeEvents(), ElementsAre("b deleted", "a started"));
}

TEST_F(OpManagerTest, OneRequestCannotOpenOperatorsWithoutEnd) {
  EXPECT_TRUE(Open(Nested("MA", 256)));
  EXPECT_FALSE(Open(Nested("MA", 257)));
  // Each KE opens two inputs that are not shared, so 13 levels make 2^13 - 1 operators. They
  // linger after the set is gone, hence the 8191 in the bound below.
  EXPECT_TRUE(Open(Nested("KE", 13)));  // 8191 operators
  EXPECT_FALSE(Open(Nested("KE", 200)));
  EXPECT_LE(manager().CountLive(OpType::kKE), 8191u + 10'000u);

  struct OpEndless : OpBase {
    using OpBase::OpBase;
    // The operator opens its own request again, so neither the text nor its nesting shows that it
    // has no end. The limit has to hold while operators open one another.
    bool Start() override { return manager().OpenTRecordSet(request(), AutoUpdate::kSpan, this) != nullptr; }
  };
  Use<OpEndless>(OpType::kAdd);
  EXPECT_FALSE(Open("A + B"));
}

TEST_F(OpManagerTest, ListSinksAreCalledInOrOutsideTheLockOnceActive) {
  std::vector<std::string> heard;
  auto first = OpenList("a");
  const auto second = OpenList("a");
  ListSink listener{[&](ListSet* set, const std::string& text) {
    heard.push_back(text + (manager().lock().held() ? " locked" : " free"));
    // The first set deletes itself within its own callback, under the lock. The second must still
    // hear the same message.
    if (text == "last" && set == first.get()) first.reset();
  }};
  const auto send = [&](MessageType type, std::string_view text) {
    return manager().DeliverMessage(Live(OpType::kSymbolList).tag(), type, AsBytes(text));
  };
  first->SetSink(&listener);
  second->SetSink(&listener);
  // The operator accepts the message, but neither set is active yet, so no sink hears it.
  EXPECT_EQ(send(MessageType::kSymbolList, "early"), Delivery::kAccepted);
  first->Init();
  send(MessageType::kSnapshot, "fields");
  second->Init();
  send(MessageType::kSymbolList, "last");
  EXPECT_THAT(heard, ElementsAre("fields free", "last locked", "last locked"));
}

TEST_F(OpManagerTest, AnOperatorsOwnSnapshotSinkIsCalledUnderTheLockWhileItIsLive) {
  Open("ABC,5");
  // Naming an operator as the owner changes the rules for the sink: it hears without Init, and
  // under the lock even for a message type that other sets hear outside it.
  const auto snapshot = manager().CreateSnapshotSet<ListSet>("ABC", &source());
  std::vector<bool> locked;
  ListSink listener{[&](ListSet*, const std::string&) { locked.push_back(manager().lock().held()); }};
  const auto send = [&] { manager().DeliverMessage(Live(OpType::kSnapshot).tag(), MessageType::kSnapshot, {}); };
  snapshot->SetSink(&listener);
  send();
  manager().ReleaseOperator(source());
  send();
  EXPECT_THAT(locked, ElementsAre(true));
}

TEST_F(OpManagerTest, EveryTopicQueryHearsEveryItem) {
  int calls = 0;
  ListSink listener{[&](ListSet*, const std::string&) { ++calls; }};
  const auto oil = manager().CreateTopicQuerySet<ListSet>("oil,gas");
  const auto gold = manager().CreateTopicQuerySet<ListSet>("gold");
  oil->SetSink(&listener);
  gold->SetSink(&listener);
  // The item is empty and matches no topic, yet both sinks are called: the manager does not filter
  // by query.
  manager().DispatchTopicItem({});
  EXPECT_EQ(oil->added, "oil,gas");
  EXPECT_EQ(calls, 2);
}

TEST_F(OpManagerTest, TheSnapshotThrottlePausesAfterEachSet) {
  const Millis before = Clock::Now();
  manager().CreateSnapshotSet<ListSet>("ABC");
  client().options().snapshot_throttle = true;
  manager().CreateSnapshotSet<ListSet>("ABC");
  manager().CreateSnapshotSet<ListSet>("bad");
  // Only the second set costs a pause: the first came before the throttle was on, and "bad" gave
  // no set.
  EXPECT_EQ(Clock::Since(before), 50u);
}

TEST_F(OpManagerTest, KeepsTheListOfTopListsOpen) {
  manager().ReopenTopListNames();
  manager().ReopenTopListNames();
  TickAfter(1'000'000);
  manager().DeliverMessage(Live(OpType::kTopList).tag(), MessageType::kTopList, {});
  // The second call builds a duplicate and deletes it unstarted. The first operator is still held
  // long after its linger time, and receives the message.
  EXPECT_THAT(TakeEvents(), ElementsAre("TopNList started", "TopNList deleted", "TopNList received"));
}

TEST_F(OpManagerTest, SetsOutliveTheLibrary) {
  const auto set = Watch("MA(ABC),1", sink);
  const auto list = OpenList("a");
  Publish({-9, 0});
  sink.Take();
  Unload();

  double value = 0;
  // A set whose operator is gone must still allow its read lock to be taken and left. Reads then
  // fail instead of touching the operator.
  set->EnterRead();
  EXPECT_FALSE(set->GetRecDouble(0, 0, &value));
  set->LeaveRead();
  EXPECT_EQ(set->SetNRecs(5, true), TRecordSet::kFailed);
  list->Init();
  EXPECT_THAT(sink.Take(), IsEmpty());
  EXPECT_THAT(TakeEvents(), ElementsAre("a started", "a deleted"));
}

TEST_F(OpManagerTest, LackOfMemoryGivesNoSetAndNoHarm) {
  // Raising the limit in small steps makes the shortage strike at different allocations. A null
  // set and bad_alloc are both accepted, but the lock must be free after each.
  for (int32_t largest = 0; largest <= 400; largest += 8) {
    try {
      const ScarceMemory scarce(largest);
      if (const auto set = Open("MA(ABC),1")) set->Init(1000, 0);
    } catch (const std::bad_alloc&) {
    }
    EXPECT_FALSE(manager().lock().held());
  }
  EXPECT_TRUE(Open("MA(ABC),1"));
  // The average goes first, then its source. A failed attempt that still counted as a user of the
  // source would keep it live here.
  TickAfter(OpTwice::kLinger);
  TickAfter(OpSource::kLinger);
  EXPECT_EQ(manager().CountLive(OpType::kIntraday), 0u);
}

class QuotaTest : public OpManagerTest {
 protected:
  QuotaTest() : OpManagerTest({.realtime_quota = true}) {}

  RecordedDialogs dialogs;
};

TEST_F(QuotaTest, AdmitsFourSnapshotsAndFourTimeAxes) {
  const auto open_axis = [&](uint32_t length) {
    OpRequest request = manager().EmptyRequest().As(OpType::kSessionInfo);
    request.interval.length = length;
    return manager().OpenTRecordSet(request, AutoUpdate::kSpan);
  };
  // The two openings for n = 1 share an operator, so five openings use up four places. Lingering
  // operators count, as no set is kept.
  for (const uint32_t n : {1, 1, 2, 3, 4}) {
    EXPECT_TRUE(manager().CreateSnapshotSet<ListSet>(Format("MA(S%d)", n)));
    EXPECT_TRUE(open_axis(n * ETime::kMinute));
  }
  EXPECT_TRUE(Open("ABC,5"));
  EXPECT_TRUE(OpenList("a"));
  // With four live, even a request that could share one of them is refused.
  EXPECT_FALSE(manager().CreateSnapshotSet<ListSet>("MA(S1)"));
  EXPECT_FALSE(open_axis(5 * ETime::kMinute));
  using Box = RecordedDialogs::Box;
  EXPECT_THAT(dialogs.boxes(),
              ElementsAre(Box{"", "Exceeding SnapshotSet realtime quota", DialogStyle::kUrgentInformation},
                          Box{"", "Exceeding TRecordSet realtime quota", DialogStyle::kUrgentInformation}));
}

}  // namespace
}  // namespace velmora
