// History that a sound server may send and our router does not send by habit: the trades of a symbol that has been
// quiet for days, and two replies of one operator in the other order.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "end_to_end/market/expected_series.h"
#include "end_to_end/market/market_fixture.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

using router::Stock;

class HistoryRepliesTest : public MarketFixture {
 protected:
  static const Series& SeriesOf(std::string_view request) {
    return *std::ranges::find(kSeries, request, &Series::request);
  }

  // What differs between the set's window and the router's bars over the same times. A bar that the router does not
  // have, a minute or a day without trades on the axis, has no values.
  static std::string Difference(const Rows& read, const Rows& held) {
    if (read.empty()) return "no rows";
    for (const Row& row : read) {
      const auto bar = std::ranges::find(held, row.time, &Row::time);
      const bool empty = std::ranges::all_of(row.values, [](double value) { return std::isnan(value); });
      if (bar == held.end() ? !empty : !(*bar == row)) return "row " + row.ToString();
    }
    const auto missed = std::ranges::count_if(held, [&](const Row& bar) {
      return bar.time >= read.front().time && bar.time <= read.back().time &&
             std::ranges::find(read, bar.time, &Row::time) == read.end();
    });
    return missed == 0 ? "" : std::to_string(missed) + " bars missed";
  }

  // Ticks have no axis: the window holds the last of them.
  static void ExpectLike(const TRecordSet& set, const Series& like, const Stock& stock, bool ticks) {
    const Rows held = like.expected(stock, stock);
    const std::span last = std::span(held).last(std::min<size_t>(held.size(), kWindow));
    ExpectAgreement(
        [&] {
          const Rows read = ReadWindow(set, like.fields);
          return ticks ? FirstDifference(read, last) : Difference(read, held);
        },
        [] { return ""; });
  }

  std::unique_ptr<TRecordSet> Open(const char* request, int window) {
    std::unique_ptr<TRecordSet> set(client.CreateTRecordSet(request));
    EXPECT_TRUE(set && set->Init(window, 0) != TRecordSet::kFailed) << request;
    return set;
  }
};

// Asked from a recent time, each set gets a reply whose newest block ends days before it. Each operator asks once, as
// a live request for the present does, and once more no sooner than its sets want older records.
TEST_F(HistoryRepliesTest, AQuietSymbolShowsItsTradesAndAsksOnce) {
  const uint32_t asked_before = market.RequestsFor(MessageType::kHistory, router::Market::kQuietSymbol);
  const std::pair<const char*, const char*> cases[] = {{"IDL,T", "ABC,T"}, {"IDL,1", "ABC,1"}, {"IDL,D", "ABC,D"}};
  std::vector<std::unique_ptr<TRecordSet>> sets;
  for (const auto& [request, like] : cases) sets.push_back(Open(request, kWindow));
  ASSERT_FALSE(HasFailure());
  market.Advance(60);
  const Stock idl = market.RecordOf(router::Market::kQuietSymbol);
  for (size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    ExpectLike(*sets[i], SeriesOf(cases[i].second), idl, i == 0);
  }
  market.Advance(2 * 60);
  EXPECT_EQ(market.RequestsFor(MessageType::kHistory, router::Market::kQuietSymbol) - asked_before, sets.size());
}

// A set widened as the day begins: its request for older days, and the refresh that the new day brings, are answered in
// the other order. The set ends as the router's days, with the new one, after one request of each.
TEST_F(HistoryRepliesTest, TwoRequestsOfOneOperatorMayBeAnsweredInTheOtherOrder) {
  constexpr int kWider = 10 * kWindow;
  const Series& days = SeriesOf("ABC,D");
  const auto bars = Open("QRS,1", kWindow);  // So that the router streams the stock, and tells when its day begins.
  const auto set = Open("QRS,D", kWindow);
  ASSERT_FALSE(HasFailure());
  market.Advance(60);
  ExpectLike(*set, days, market.RecordOf("QRS"), false);

  const uint32_t asked_before = market.RequestsFor(MessageType::kHistory, "QRS");
  market.ReverseHistoryAnswers(true);
  set->SetNRecs(kWider, /*from_end=*/true);
  const TickEntry last = market.RecordOf("QRS").ticks.back();
  const uint32_t into_the_day = (1440 - last.Time % 1440) * 60 - last.Seconds + 60;
  market.Advance(into_the_day);
  const Rows held = days.expected(market.RecordOf("QRS"), {});
  const std::span wanted = std::span(held).last(kWider);
  ExpectAgreement([&] { return FirstDifference(ReadWindow(*set, days.fields), wanted); }, [] { return ""; });
  market.ReverseHistoryAnswers(false);
  EXPECT_EQ(market.RequestsFor(MessageType::kHistory, "QRS") - asked_before, 2u);
  // The tests that follow find the market at the hour at which this one found it.
  market.Advance(24 * 60 * 60 - into_the_day - 60);
}

}  // namespace
}  // namespace velmora
