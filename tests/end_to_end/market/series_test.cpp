// Series as the host reads them, against the same worked out plainly from the market's own record.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "end_to_end/market/market_fixture.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

using router::Stock;

constexpr int kWindow = 40;

struct Row {
  ETime time;
  std::vector<double> values;

  friend bool operator==(const Row& a, const Row& b) {
    const auto close = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return a.time == b.time && std::ranges::equal(a.values, b.values, close);
  }
  std::string ToString() const { return time.Format() + " " + testing::PrintToString(values); }
};
using Rows = std::vector<Row>;

enum BarField { kOpen, kHigh, kLow, kClose, kVolume };
const std::vector<const char*> kBarFields = {"Open", "High", "Low", "Close", "Volume"};

void Merge(Rows& bars, const Row& piece) {
  if (bars.empty() || bars.back().time != piece.time) return bars.push_back(piece);
  std::vector<double>& bar = bars.back().values;
  bar[kHigh] = std::max(bar[kHigh], piece.values[kHigh]);
  bar[kLow] = std::min(bar[kLow], piece.values[kLow]);
  bar[kClose] = piece.values[kClose];
  bar[kVolume] += piece.values[kVolume];
}

Rows MinuteBars(const Stock& stock, uint32_t minutes) {
  Rows bars;
  for (const TickEntry& tick : stock.ticks) {
    if (!tick.IsTrade()) continue;
    const double price = tick.Price / 100.0;
    Merge(bars, {ETime(tick.Time / minutes * minutes * ETime::kMinute), {price, price, price, price, 1.0 * tick.Size}});
  }
  return bars;
}

Rows DayBars(const Stock& stock, bool by_week) {
  Rows bars;
  for (const router::TradingDay& day : stock.days) {
    ETime time(day.day * ETime::kDay);
    if (by_week) time.ToWeekStart();
    Merge(bars,
          {time, {*day.open / 100.0, *day.high / 100.0, *day.low / 100.0, *day.close / 100.0, 1.0 * *day.volume}});
  }
  return bars;
}

Rows AverageClose(const Rows& bars, size_t length) {
  Rows averages;
  for (size_t last = length - 1; last < bars.size(); ++last) {
    double sum = 0;
    for (size_t age = 0; age < length; ++age) sum += bars[last - age].values[kClose];
    averages.push_back({bars[last].time, {sum / static_cast<double>(length)}});
  }
  return averages;
}

Rows CloseDifference(const Rows& left, const Rows& right) {
  Rows rows;
  for (size_t i = 0; i < left.size(); ++i) {
    rows.push_back({left[i].time, {left[i].values[kClose] - right[i].values[kClose]}});
  }
  return rows;
}

Rows Ticks(const Stock& stock, bool trades_only) {
  Rows rows;
  for (const TickEntry& tick : stock.ticks) {
    if (tick.IsTrade() || !trades_only) rows.push_back({tick.GetETime(), {tick.Price / 100.0, 1.0 * tick.Size}});
  }
  return rows;
}

struct Series {
  const char* request;
  std::vector<const char*> fields;  // None stands for the first.
  std::function<Rows(const Stock& abc, const Stock& xyz)> expected;
  int window = kWindow;
};

const std::vector<Series> kSeries = {
    {"ABC,1", kBarFields, [](auto& abc, auto&) { return MinuteBars(abc, 1); }},
    {"XYZ,5", kBarFields, [](auto&, auto& xyz) { return MinuteBars(xyz, 5); }},
    {"MA(ABC,Close,10),1", {}, [](auto& abc, auto&) { return AverageClose(MinuteBars(abc, 1), 10); }},
    {"ABC - XYZ,5",
     {"Close"},
     [](auto& abc, auto& xyz) { return CloseDifference(MinuteBars(abc, 5), MinuteBars(xyz, 5)); }},
    {"ABC,T", {"Price", "Size"}, [](auto& abc, auto&) { return Ticks(abc, false); }, 10'000},
    {"XYZ,T&FilterTrade=1", {"Price", "Size"}, [](auto&, auto& xyz) { return Ticks(xyz, true); }, 4'000},
    {"ABC,D", kBarFields, [](auto& abc, auto&) { return DayBars(abc, false); }},
    {"XYZ,W", kBarFields, [](auto&, auto& xyz) { return DayBars(xyz, true); }},
};

// An absent value reads as NaN, which equals nothing.
Rows ReadWindow(const TRecordSet& set, const std::vector<const char*>& names) {
  std::vector<int16_t> fields(std::max<size_t>(names.size(), 1));
  std::ranges::transform(names, fields.begin(), [&](const char* name) { return set.GetFieldIx(name); });
  const Reading reading(set);
  Rows rows;
  int32_t first = 0, last = -1;
  set.GetRecRange(&first, &last);
  for (int32_t index = first; index <= last; ++index) {
    uint32_t time = 0;
    set.GetETime(index, 1, &time);
    Row& row = rows.emplace_back(Row{ETime(time), {}});
    for (const int16_t field : fields) set.GetRecDouble(index, field, &row.values.emplace_back(NAN));
  }
  return rows;
}

std::string FirstDifference(const Rows& read, std::span<const Row> expected) {
  if (read.size() != expected.size()) return Format("%u rows in place of %u", read.size(), expected.size());
  const auto [row, wanted] = std::ranges::mismatch(read, expected);
  if (row == read.end()) return "";
  return Format("row %d is %s in place of %s", row - read.begin(), row->ToString(), wanted->ToString());
}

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
