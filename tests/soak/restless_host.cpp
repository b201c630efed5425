/*
 * Keeps one thread busy opening, reading, resizing and deleting sets at random, for as long as the
 * stop token allows. Each step visits the slots in a fixed order: a slot may first get a new set,
 * and whatever it then holds is read. The same Read overloads serve the stepping thread and the
 * shared sink, so a set is also read from inside its own notifications. The random choices come
 * from one generator seeded by the caller, so threads with different seeds go different ways.
 */
#include "soak/restless_host.h"

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include "end_to_end/market/expected_series.h"
#include "end_to_end/market/reading.h"
#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"
#include "velmora/topic_query_set.h"
#include "velmora/velmora_client.h"

namespace velmora {
namespace {

constexpr std::array kSymbols = {"ABC", "XYZ", "QRS", "NOSUCH"};
// Nobody else holds these, so their operators come and go.
constexpr std::array kPassingSeries = {
    "QRS,1", "QRS,15", "QRS,T", "QRS,D", "QRS,M", "QRS * ABC,1", "MA(QRS,Close,5),D", "MA(XYZ,Close,20),5", "NOSUCH,1"};
constexpr int kTextSize = 100;

// The texts are thrown away, since making the calls is the point. `reading` lives to the end of
// the function, so the range and both strings are fetched while it exists.
void Read(const TRecordSet& set) {
  const Reading reading(set);
  char text[kTextSize];
  int32_t first = 0, last = 0;
  set.GetRecRange(&first, &last);
  set.GetRecString(first, 0, text, kTextSize);
  set.GetRecString(last, 0, text, kTextSize);
}

void Read(const SnapshotSet& set) {
  char text[kTextSize];
  set.FillBuff(snapshot_field::kChangePercent, text, kTextSize);
}

void Read(const LevelIISet& set) {
  char text[kTextSize];
  set.GetBidRecString(0, LevelIISet::kParticipant, text, kTextSize);
  set.GetAskRecString(set.GetNAsks() - 1, LevelIISet::kPrice, text, kTextSize);
}

void Read(const TopListSet& set) { set.GetString(set.GetNRecs() - 1, TopListSet::kNameColumn); }
void Read(const SymbolSet& set) { set.GetString(0, SymbolSet::kDescription); }

// Adds no data of its own, so one instance can serve the sets of all five kinds. The
// using-declaration keeps the snapshot sink's OnNotify visible, which the overloads declared here
// would otherwise hide.
class ReadingSink final : public ITRecSetSink,
                          public ISSSetSink,
                          public ILevelIISetSink,
                          public ITLSetSink,
                          public ISymbolSetSink {
  using ISSSetSink::OnNotify;
  void OnNotify(TRecordSet* set, ITRecSetSink::Kind, int32_t, int32_t) override { Read(*set); }
  void OnFieldsChanged(SnapshotSet* set, int32_t, const uint8_t*) override { Read(*set); }
  void OnNotify(LevelIISet* set, ILevelIISetSink::Kind, uint32_t, uint32_t, uint32_t) override { Read(*set); }
  void OnNotify(TopListSet* set, ITLSetSink::Kind, int32_t, int32_t) override { Read(*set); }
  void OnNotify(SymbolSet* set, ISymbolSetSink::Kind, int32_t, int32_t) override { Read(*set); }
};

class RestlessHost {
 public:
  explicit RestlessHost(uint32_t seed) : random_(seed) {}

  void Step() {
    for (auto& set : series_) UseSeries(set);
    Use(snapshot_, [&] { return client_.CreateSnapshotSet(AnyOf(kSymbols)); });
    Use(book_, [&] { return client_.CreateLevelIISet(AnyOf(kSymbols)); });
    Use(top_list_, [&] { return client_.CreateTopListSet("MostActive"); });
    Use(symbols_, [&] { return client_.CreateSymbolSet("IndustryGroups,Widgets"); });
    UseTopics();
    // Or else they would hold their memory for five minutes.
    if (OneIn(200)) client_.SetParam(kParamDropReleased, 1);
  }

  uint32_t opened() const { return opened_; }

 private:
  // Both ends are included, so OneIn(20) is true for one value out of 1 to 20.
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  bool OneIn(int chances) { return Between(1, chances) == 1; }
  template <class Choices>
  const typename Choices::value_type& AnyOf(const Choices& choices) {
    return choices[random_() % choices.size()];
  }

  // Now and then the set gives way to a new one.
  template <class Set, class Create>
  void Use(std::unique_ptr<Set>& set, Create create) {
    // An empty slot waits for this draw too, so a new host begins with few sets and fills up over
    // its first steps.
    if (OneIn(20)) {
      // Deletes the old set before the new one is made. With reset(create()) alone the two would
      // overlap, and the old one's operators would still be in use when the new request came.
      set.reset();
      set.reset(create());
      if (!set) return;
      // The sink goes in before Init, so that it is there for whatever opening the set brings.
      set->SetSink(&sink_);
      Open(*set);
      ++opened_;
    }
    if (set) Read(*set);
  }

  void Open(TRecordSet& set) { set.Init(Between(1, 500), 0); }
  void Open(auto& set) { set.Init(); }

  // Arithmetic is never shared, and each instance lingers with a history of its own. It is kept rare, or it would hide
  // a leak.
  const char* AnyRequest() {
    // A request with '-' or '*' is kept once in 20 draws and otherwise drawn again. "QRS * ABC,1"
    // comes up in 1/2 * 1/9 of the draws, so only 1 draw in 360 returns it.
    while (true) {
      const char* request = OneIn(2) ? AnyOf(kSeries).request : AnyOf(kPassingSeries);
      if (!std::strpbrk(request, "-*") || OneIn(20)) return request;
    }
  }

  void UseSeries(std::unique_ptr<TRecordSet>& set) {
    Use(set, [&] { return client_.CreateTRecordSet(AnyRequest()); });
    if (!set) return;
    if (OneIn(5)) set->Scroll(Between(-300, 300), /*request=*/true);
    if (OneIn(10)) set->SetNRecs(Between(1, 500), /*from_end=*/OneIn(2));
    set->GetMaxDoubleInField(0);
  }

  void UseTopics() {
    // The set is made once and then kept. If creation gives null, the next step tries again.
    if (!topics_) {
      const auto& table = *reinterpret_cast<const FrontInterfaceTable*>(client_.GetParam(kParamInterfaceTable));
      topics_ = table.CreateTopicSet(AnyOf(kSymbols));
      if (topics_) topics_->Init(nullptr);
    }
    if (topics_ && OneIn(10)) topics_->Add(AnyOf(kSymbols));
    // Drawn apart from the addition above, so a symbol may be added twice or removed without
    // having been added.
    if (topics_ && OneIn(10)) topics_->Remove(AnyOf(kSymbols));
  }

  // Bound when the host is made, so the client must exist by then and outlast the host.
  VelmoraClient& client_ = *pVelmoraClient;
  std::mt19937 random_;
  uint32_t opened_ = 0;
  ReadingSink sink_;  // Outlives the sets.
  std::array<std::unique_ptr<TRecordSet>, 3> series_;
  std::unique_ptr<SnapshotSet> snapshot_;
  std::unique_ptr<LevelIISet> book_;
  std::unique_ptr<TopListSet> top_list_;
  std::unique_ptr<SymbolSet> symbols_;
  TopicQuerySet* topics_ = nullptr;  // The library's.
};

}  // namespace

uint32_t RunRestlessHost(std::stop_token stop, uint32_t seed) {
  RestlessHost host(seed);
  while (!stop.stop_requested()) {
    host.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The count is taken before `host` is destroyed, and the sets it owns go with it.
  return host.opened();
}

}  // namespace velmora
