// The sets that the soak follows through the forged frames, one of every kind, and each drawn as lines of text so that
// two clients can be compared.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"
#include "velmora/trecord_set.h"

namespace velmora {

using Sets = std::vector<std::unique_ptr<TRecordSet>>;  // One for each of kSeries.

// Their windows grow, so that all that happens after they open stays in view.
Sets OpenAllSeries();

// Counts what a set of any kind is told.
class CountingSink final : public ITRecSetSink,
                           public ISSSetSink,
                           public ILevelIISetSink,
                           public ITLSetSink,
                           public ISymbolSetSink {
 public:
  uint32_t heard() const { return heard_; }

 private:
  using ISSSetSink::OnNotify;
  void OnNotify(TRecordSet*, ITRecSetSink::Kind, int32_t, int32_t) override { ++heard_; }
  void OnFieldsChanged(SnapshotSet*, int32_t, const uint8_t*) override { ++heard_; }
  void OnNotify(LevelIISet*, ILevelIISetSink::Kind, uint32_t, uint32_t, uint32_t) override { ++heard_; }
  void OnNotify(TopListSet*, ITLSetSink::Kind, int32_t, int32_t) override { ++heard_; }
  void OnNotify(SymbolSet*, ISymbolSetSink::Kind, int32_t, int32_t) override { ++heard_; }

  std::atomic<uint32_t> heard_ = 0;
};

// A sink for each set that is followed, with the name that a complaint gives the set. The sets must go first.
struct Listener {
  std::string set;
  CountingSink sink;
  bool quiet = false;  // It has nothing new to tell while the market trades.
};
using Listeners = std::deque<Listener>;  // Never moves a sink.

// One that did not open stays silent.
template <class Set>
Set* Follow(Listeners& sinks, Set* set, std::string name) {
  Listener& listener = sinks.emplace_back(std::move(name));
  if (set) set->SetSink(&listener.sink);
  return set;
}

// Sets of the other kinds. All but the symbol list are told something new whenever the market trades.
struct OtherSets {
  std::vector<std::unique_ptr<SnapshotSet>> snapshots;
  std::vector<std::unique_ptr<LevelIISet>> books;
  std::unique_ptr<TopListSet> top_list;
  std::unique_ptr<SymbolSet> symbols;
};

OtherSets OpenOtherSets(Listeners& sinks);

// What a host reads in a set, a line for each row (or, in a snapshot, for each field), under the name that `Follow`
// gave the set. A set that did not open has no lines.
struct Drawing {
  std::string set;
  std::vector<std::string> lines;
  // A series' window may reach further back in one client than in the other, and a snapshot holds the fields of each
  // trade only once it has seen one.
  enum class Kind { kWhole, kSeries, kSnapshot } kind = Kind::kWhole;

  friend bool operator==(const Drawing&, const Drawing&) = default;
};
using Drawings = std::vector<Drawing>;

Drawings Draw(const Sets& series, const OtherSets& others);

// Empty when `ours` shows what `fresh` does: a series over the rows of `fresh`'s window, a snapshot in the fields that
// `fresh` has.
std::string FirstDifference(const Drawing& ours, const Drawing& fresh);

}  // namespace velmora
