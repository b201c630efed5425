// Series as the host reads them, against the same worked out plainly from the market's own record.

#include <algorithm>
#include <atomic>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "end_to_end/market/expected_series.h"
#include "end_to_end/market/market_fixture.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

using router::Stock;

class SeriesTest : public MarketFixture {
 protected:
  void OpenAll() {
    for (const Series& series : kSeries) {
      sets_.emplace_back(client.CreateTRecordSet(series.request));
      ASSERT_NE(sets_.back(), nullptr) << series.request;
      ASSERT_NE(sets_.back()->Init(series.window, 0), TRecordSet::kFailed) << series.request;
    }
  }

  void ExpectAllUpToDate(const char* when) {
    const Stock abc = market.RecordOf("ABC"), xyz = market.RecordOf("XYZ");
    for (size_t i = 0; i < kSeries.size() && !HasFailure(); ++i) {
      const Series& series = kSeries[i];
      SCOPED_TRACE(Format("%s %s", series.request, when));
      const Rows expected = series.expected(abc, xyz);
      ExpectWindow(*sets_[i], series.fields, std::span(expected).last(static_cast<size_t>(width_ * series.window)));
    }
  }

  static void ExpectWindow(const TRecordSet& set, const std::vector<const char*>& fields, std::span<const Row> rows) {
    ExpectAgreement([&] { return FirstDifference(ReadWindow(set, fields), rows); }, [] { return ""; });
  }

  void WidenAll(int width) {
    width_ = width;
    for (size_t i = 0; i < kSeries.size(); ++i) sets_[i]->SetNRecs(width * kSeries[i].window, /*from_end=*/true);
  }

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
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after trades that raced the history");
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after live trades");
  market.Advance(SecondsToMidnight() + kSomeMinutes);
  ExpectAllUpToDate("on the next day");
}

TEST_F(SeriesTest, AReconnectionLosesAndDoublesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at first");
  market.Advance(kSomeMinutes);
  TradeBehindItsBack(5 * kSomeMinutes);
  ExpectAllUpToDate("after the reconnection");
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after more trades");
}

TEST_F(SeriesTest, AWiderWindowFetchesOlderHistory) {
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at first");
  WidenAll(2);
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at twice the width");
}

TEST_F(SeriesTest, ARequestForThePastStandsApartFromTheLiveOne) {
  const std::unique_ptr<TRecordSet> past(client.CreateTRecordSet("ABC,1&EndDate=6/17/2003&EndTime=10:15:59"));
  ASSERT_TRUE(past && past->Init(kWindow, 0));
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("beside the past");

  Rows expected = MinuteBars(market.RecordOf("ABC"), 1);
  std::erase_if(expected, [](const Row& bar) { return bar.time > ETime::FromCalendar(2003, 6, 17, 10, 15); });
  ExpectWindow(*past, kBarFields, std::span(expected).last(kWindow));
}

TEST_F(SeriesTest, OtherThreadsMayOpenScrollReadAndDeleteSetsMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(OpenAll());
  std::atomic<bool> done = false;
  const auto browse = [&](uint32_t seed) {
    for (std::mt19937 random(seed); !done; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      const Stopwatch browsing;
      const Series& series = kSeries[random() % kSeries.size()];
      const std::unique_ptr<TRecordSet> set(client.CreateTRecordSet(series.request));
      ASSERT_NE(set, nullptr);
      set->Init(kWindow, 0);
      set->Scroll(-static_cast<int32_t>(random() % 300), /*request=*/true);
      ReadWindow(*set, series.fields);
      browsing.Rest();
    }
  };
  const auto first = std::async(std::launch::async, browse, 1), second = std::async(std::launch::async, browse, 2);
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("at first");
  TradeBehindItsBack(kSomeMinutes);
  EXPECT_TRUE(status.Await("<logon 1>", 2));
  market.Advance(kSomeMinutes);
  ExpectAllUpToDate("after the reconnection");
  done = true;
}

}  // namespace
}  // namespace velmora
