/*
 * Feeds an indicator one fixed script of bars and compares it, after each step, with a second
 * indicator opened afresh from its expression. Script builds all steps in advance from one Market.
 * ExpectLiveEqualsFullPass then publishes them in order and reads every field over the same range,
 * and ExpectAnnounced holds the values that moved against the calls the sink recorded. The table
 * of the previous step and the range announced so far are carried from step to step.
 */
#include <algorithm>
#include <map>
#include <random>

#include "indicator_test.h"

namespace velmora {
namespace {

struct Step {
  std::string what;
  RecordIndex first;
  std::vector<Bar> bars;
};

// A random walk in cents, the same on every system.
class Market {
 public:
  Bar NextBar() {
    const int open = cents_;
    cents_ += Draw(121) - 60;
    const int high = std::max(open, cents_) + Draw(30);
    const int low = std::min(open, cents_) - Draw(30);
    return {open / 100.0, high / 100.0, low / 100.0, cents_ / 100.0, 100.0 * (1 + Draw(50))};
  }

  // Some have no trade.
  std::vector<Bar> NextBars(int count) {
    std::vector<Bar> bars;
    for (int i = 0; i < count; ++i) bars.push_back(Draw(12) == 0 ? Bar{} : NextBar());
    return bars;
  }

  // High and low must be present, so this takes a bar from NextBar, not an empty one. The open
  // stays, the range can only widen, and the volume grows by 100.
  Bar AfterTick(Bar bar) {
    cents_ += Draw(161) - 80;
    const double price = cents_ / 100.0;
    return {bar.open, std::max(*bar.high, price), std::min(*bar.low, price), price, *bar.volume + 100};
  }

 private:
  // A plain remainder, because the standard fixes the output of mt19937 but leaves the results of
  // its distributions to each library.
  int Draw(uint32_t choices) { return static_cast<int>(random_() % choices); }

  std::mt19937 random_{7};
  int cents_ = 5000;
};

std::vector<Step> Script() {
  Market market;
  std::vector<Step> steps;
  RecordIndex next = 0;
  // Advances next, the record after the newest bar. Steps that are pushed directly leave it where
  // it is.
  const auto append = [&](const char* what, const std::vector<Bar>& bars) {
    steps.push_back({what, next, bars});
    next += static_cast<RecordIndex>(bars.size());
  };
  const auto trade = [&](int bars, int ticks) {
    for (int bar = 0; bar < bars; ++bar) {
      append("a single bar", {market.NextBar()});
      for (int tick = 0; tick < ticks; ++tick) {
        // Each tick builds on the bar of the step before it, so three ticks add 300 to the volume
        // of one record.
        steps.push_back({"a tick", next - 1, {market.AfterTick(steps.back().bars.front())}});
      }
    }
  };

  trade(8, 1);
  append("a batch", market.NextBars(60));
  trade(4, 3);
  steps.push_back({"older history", -30, market.NextBars(30)});
  steps.push_back({"a changed middle bar", 20, {{55, 58, 41, 42, 9000}}});
  steps.push_back({"a middle bar that loses its trades", 40, {Bar{}}});
  steps.push_back({"a middle bar that gets trades", 40, {market.NextBar()}});
  steps.push_back({"a changed first bar", -30, {market.NextBar()}});
  append("flat bars", BarsAt(Values(12, 50.1)));
  trade(2, 1);
  // Moves next from 86 to 89, so the bar that follows leaves a gap behind the last one.
  next += 3;
  append("a bar after a gap", {market.NextBar()});
  steps.push_back({"a change of the bar before the last", next - 2, {market.NextBar()}});
  // Covers -45 to -36 and leaves -35 to -31 without bars before the history that begins at -30.
  steps.push_back({"older history beyond a gap", -45, market.NextBars(10)});
  trade(2, 2);
  return steps;
}

// The script fills records from -45 to 91. The margins leave room for outputs that an offset moves
// past the bars.
constexpr RecordRange kAllRecords{-55, 105};

using Table = std::map<std::string, Values>;

Table ReadAll(const Study& study) {
  Table table;
  for (const std::string& field : study.FieldNames()) table[field] = study.Read(field, kAllRecords);
  return table;
}

bool Covers(const SinkCalls& calls, RecordIndex i) {
  return std::ranges::any_of(
      calls, [i](const SinkCall& call) { return call.kind == ITRecSetSink::kChanged && call.a <= i && i <= call.b; });
}

// Values before the first announced record and after the last are nobody's concern yet.
void ExpectAnnounced(const Table& before, const Table& after, const SinkCalls& calls, RecordRange& announced) {
  for (const SinkCall& call : calls) {
    if (call.kind == ITRecSetSink::kChanged) announced.Include({call.a, call.b});
  }
  for (const auto& [field, values] : after) {
    // With Changed(3, 6) and Changed(8, 8) the announced range is 3 to 8, so a new value at 7
    // fails here.
    for (const RecordIndex i : announced.Overlap(kAllRecords)) {
      const auto at = static_cast<size_t>(i - kAllRecords.first);
      // Compares exactly, without a tolerance: a difference in the last digit has to be announced
      // too.
      ASSERT_TRUE(values[at] == before.at(field)[at] || Covers(calls, i)) << field << " changed silently at " << i;
    }
  }
}

}  // namespace

void IndicatorTest::ExpectLiveEqualsFullPass(const Call& call) {
  Study live = Watch(call);
  Table before = ReadAll(live);
  RecordRange announced;
  for (const Step& step : Script()) {
    SCOPED_TRACE(call.text + " after " + step.what + " at " + std::to_string(step.first));
    Publish(step.first, step.bars);
    const Table after = ReadAll(live);
    ASSERT_NO_FATAL_FAILURE(ExpectAnnounced(before, after, live.sink.Take(), announced));
    for (const auto& [field, values] : ReadAll(Watch({live.Expression(), call.make}))) {
      ASSERT_THAT(after.at(field), AreNear(values)) << field << ", from record " << kAllRecords.first;
    }
    before = after;
    // Releases the indicator of the full pass, which would go on computing.
    TickAfter(10'000);
    SetServerTime(bars().request().range.etime0);
  }
  // Two indicators that show nothing would agree at each step, so at least one announcement is
  // required.
  EXPECT_FALSE(announced.empty()) << call << " computed nothing";
}

TEST_P(FedLiveTest, ShowsWhatOneFullPassShows) { ExpectLiveEqualsFullPass(GetParam()); }

}  // namespace velmora
