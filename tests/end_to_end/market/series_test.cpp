// Series as the host reads them, against the same worked out plainly from the market's own record.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "end_to_end/market/expected_series.h"
#include "end_to_end/market/market_fixture.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

using router::Stock;

// Keeps one open set for each entry of kSeries and checks them all against rows computed from the
// market's record. A set and its description share an index, so sets_ must be filled in the order
// of kSeries.
class SeriesTest : public MarketFixture {
 protected:
  // A failed ASSERT leaves just this method, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop before they index sets that were not opened.
  void OpenAll() {
    for (const Series& series : kSeries) {
      sets_.emplace_back(client.CreateTRecordSet(series.request));
      ASSERT_NE(sets_.back(), nullptr) << series.request;
      ASSERT_NE(sets_.back()->Init(series.window, 0), TRecordSet::kFailed) << series.request;
    }
  }

  void ExpectAllUpToDate(const char* when) {
    // Taken once before the loop, so that all series are worked out from the same trades. The
    // market must therefore stand still during the call.
    const Stock abc = market.RecordOf("ABC"), xyz = market.RecordOf("XYZ");
    for (size_t i = 0; i < kSeries.size() && !HasFailure(); ++i) {
      const Series& series = kSeries[i];
      SCOPED_TRACE(Format("%s %s", series.request, when));
      const Rows expected = series.expected(abc, xyz);
      // The expected rows cover the whole record, of which the newest are compared. With a window
      // of 50 and a width of 2 these are the last 100, and the record must hold at least that
      // many.
      ExpectWindow(*sets_[i], series.fields, std::span(expected).last(static_cast<size_t>(width_ * series.window)));
    }
  }

  // Compares the text of the first difference with an empty text, so a failure shows the one row
  // that differs instead of two whole windows.
  static void ExpectWindow(const TRecordSet& set, const std::vector<const char*>& fields, std::span<const Row> rows) {
    ExpectAgreement([&] { return FirstDifference(ReadWindow(set, fields), rows); }, [] { return ""; });
  }

  // The width is a multiple of the original window, not of the current one, and is remembered so
  // that later checks expect as many rows as were asked for.
  void WidenAll(int width) {
    width_ = width;
    for (size_t i = 0; i < kSeries.size(); ++i) sets_[i]->SetNRecs(width * kSeries[i].window, /*from_end=*/true);
  }

  // Time counts minutes and Seconds the rest. After a last tick at 15:30:20 this gives (1440 -
  // 930) * 60 - 20 = 30580. At midnight sharp it gives a full day, 86400.
  uint32_t SecondsToMidnight() const {
    const TickEntry last = market.RecordOf("ABC").ticks.back();
    return (1440 - last.Time % 1440) * 60 - last.Seconds;
  }

 private:
  std::vector<std::unique_ptr<TRecordSet>> sets_;
  int width_ = 1;
};

// The library's clock runs on while the market stands still. Trading for some minutes keeps the market ahead of it, so
// that no window ends in a bar that has not begun.
constexpr uint32_t kSomeMinutes = 427;

TEST_F(SeriesTest, HistoryRunsOnIntoLiveTrades) {
  // Nothing waits for the history here, so the trades that follow can arrive before it and have to
  // be joined to it without a gap or an overlap.
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after trades that raced the history");
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after live trades");
  // Runs past midnight and some minutes into the new day, so that the bars have to change days.
  market.Advance(SecondsToMidnight() + kSomeMinutes);
  ExpectAllUpToDate("on the next day");
}

TEST_F(SeriesTest, AReconnectionLosesAndDoublesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at first");
  market.Advance(kSomeMinutes);
  // Five times the usual stretch, 2135 seconds or over 35 minutes, so that whole bars are missed
  // and not just part of one.
  TradeBehindItsBack(5 * kSomeMinutes);
  ExpectAllUpToDate("after the reconnection");
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after more trades");
}

TEST_F(SeriesTest, AWiderWindowFetchesOlderHistory) {
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at first");
  // The sets are already open and live, so the additional older rows have to go in front of those
  // they hold.
  WidenAll(2);
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at twice the width");
}

TEST_F(SeriesTest, ARequestForThePastStandsApartFromTheLiveOne) {
  // Opened before the live sets on the same symbol and compared after trading, which would show
  // live trades that leaked into it.
  const std::unique_ptr<TRecordSet> past(client.CreateTRecordSet("ABC,1&EndDate=6/17/2003&EndTime=10:15:59"));
  ASSERT_TRUE(past && past->Init(kWindow, 0));
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("beside the past");

  Rows expected = MinuteBars(market.RecordOf("ABC"), 1);
  // Keeps the bar stamped 10:15 and drops the one stamped 10:16, in line with the end time of
  // 10:15:59 in the request.
  std::erase_if(expected, [](const Row& bar) { return bar.time > ETime::FromCalendar(2003, 6, 17, 10, 15); });
  ExpectWindow(*past, kBarFields, std::span(expected).last(kWindow));
}

TEST_F(SeriesTest, OtherThreadsMayOpenScrollReadAndDeleteSetsMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  std::atomic<bool> done = false;
  const auto browse = [&](uint32_t seed) {
    // Each thread has its own generator with a fixed seed, so its choices of series and offsets
    // repeat from run to run.
    for (std::mt19937 random(seed); !done; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      const Stopwatch browsing;
      const Series& series = kSeries[random() % kSeries.size()];
      const std::unique_ptr<TRecordSet> set(client.CreateTRecordSet(series.request));
      ASSERT_NE(set, nullptr);
      set->Init(kWindow, 0);
      // Goes back by 0 to 299 rows. The results of Init, Scroll and the read are ignored, since
      // the check is on the long-lived sets while this goes on.
      set->Scroll(-static_cast<int32_t>(random() % 300), /*request=*/true);
      ReadWindow(*set, series.fields);
      browsing.Rest();
    }
  };
  // The futures must be kept: the destructor of one from std::async waits for its thread, so a
  // discarded one would block here with `done` still false.
  const auto first = std::async(std::launch::async, browse, 1), second = std::async(std::launch::async, browse, 2);
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at first");
  TradeBehindItsBack(kSomeMinutes);
  // The first logon came with the setup; the second shows that the session really was renewed.
  EXPECT_TRUE(status.Await("<logon 1>", 2));
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after the reconnection");
  // Must come before the end of the scope, where the futures wait for both loops to finish.
  done = true;
}

// A router that has lost its place sends the first full record of a stream once more, unchanged, while it goes on
// coding against the lists that have filled since.
TEST_F(SeriesTest, AStaleFullRecordCostsNoMoreThanTheSecondsUntilTheNextCheck) {
  // Returns a copy and expects the request to be in kSeries, as the result of the search is not
  // checked.
  const auto series_of = [](std::string_view request) {
    return *std::ranges::find(kSeries, request, &Series::request);
  };
  const Series bars = series_of("ABC,1"), average = series_of("MA(ABC,Close,10),1"), ticks = series_of("ABC,T");
  std::vector<std::unique_ptr<TRecordSet>> sets;
  for (const Series& series : {bars, average, ticks}) {
    sets.emplace_back(client.CreateTRecordSet(series.request));
    ASSERT_TRUE(sets.back() && sets.back()->Init(series.window, 0)) << series.request;
  }
  market.Advance(kSomeMinutes);
  // The minute of the last tick before the stale records go out, from which bars may be wrong.
  const uint32_t stale_minute = market.RecordOf("ABC").ticks.back().Time;
  market.ResendFirstRecords();
  // Fifteen minutes leave rows to compare even for the average, whose comparison starts eleven
  // minutes after the stale one.
  market.Advance(15 * 60);

  const Stock abc = market.RecordOf("ABC"), xyz = market.RecordOf("XYZ");
  const auto since = [](uint32_t minute, Rows rows) {
    std::erase_if(rows, [&](const Row& row) { return row.time < ETime(minute * ETime::kMinute); });
    return rows;
  };
  const uint32_t repaired = stale_minute + 2;   // A check follows within seconds.
  // The average at a minute takes in that bar and the nine before it. If minute 600 went stale,
  // bars count from 602 and averages from 611, which covers 602 to 611.
  const uint32_t averaged_anew = repaired + 9;  // The first average of ten bars that all took every trade.
  for (const auto& [set, series, from] :
       {std::tuple(sets[0].get(), bars, repaired), std::tuple(sets[1].get(), average, averaged_anew),
        std::tuple(sets[2].get(), ticks, repaired)}) {
    SCOPED_TRACE(series.request);
    const Rows expected = since(from, series.expected(abc, xyz));
    // Both sides are cut at the same minute, so rows from the damaged stretch do not count here.
    ExpectAgreement([&] { return FirstDifference(since(from, ReadWindow(*set, series.fields)), expected); },
                    [] { return ""; });
  }

  // In cents and lots, as the market made them.
  const auto key = [](const Row& tick) {
    // Rounding to whole numbers makes the keys comparable exactly: 12.34 * 100 may come out just
    // beside 1234 in floating point.
    return std::tuple(tick.time.value(), std::llround(tick.values[0] * 100), std::llround(tick.values[1]));
  };
  std::set<decltype(key(Row{}))> made;
  for (const Row& tick : ticks.expected(abc, xyz)) made.insert(key(tick));
  // Looks at the whole window, including the minutes left out above. Ticks may be missing there,
  // but none may be invented.
  for (const Row& tick : ReadWindow(*sets[2], ticks.fields)) {
    EXPECT_TRUE(made.contains(key(tick))) << tick.ToString() << " is no tick of the market";
  }
}

}  // namespace
}  // namespace velmora
