/*
 * Works out from a stock's recorded ticks and days the rows that a set should show, and reads the
 * rows that it does show. Ticks and days are folded into bars by Merge(), and averages and
 * differences are computed from finished bars. kSeries ties each request to its computation;
 * ReadWindow() and FirstDifference() then supply the other side and the verdict.
 */
#include "end_to_end/market/expected_series.h"

#include <algorithm>

#include "end_to_end/market/reading.h"
#include "foundation/text.h"

namespace velmora {
namespace {

using router::Stock;

// Indexes into a bar's values, in the same order as kBarFields.
enum BarField { kOpen, kHigh, kLow, kClose, kVolume };

// Only the last bar is compared, so pieces must come in time order. The open stays that of the
// first piece, and the close becomes that of the latest.
void Merge(Rows& bars, const Row& piece) {
  if (bars.empty() || bars.back().time != piece.time) return bars.push_back(piece);
  std::vector<double>& bar = bars.back().values;
  bar[kHigh] = std::max(bar[kHigh], piece.values[kHigh]);
  bar[kLow] = std::min(bar[kLow], piece.values[kLow]);
  bar[kClose] = piece.values[kClose];
  bar[kVolume] += piece.values[kVolume];
}

Rows DayBars(const Stock& stock, bool by_week) {
  Rows bars;
  for (const router::TradingDay& day : stock.days) {
    // Each day must have all its prices and its volume, since they are dereferenced unchecked.
    ETime time(day.day * ETime::kDay);
    if (by_week) time.ToWeekStart();
    Merge(bars,
          {time, {*day.open / 100.0, *day.high / 100.0, *day.low / 100.0, *day.close / 100.0, 1.0 * *day.volume}});
  }
  return bars;
}

Rows AverageClose(const Rows& bars, size_t length) {
  Rows averages;
  // Starts at the first bar with enough bars behind it: 12 bars and a length of 10 give 3
  // averages, and fewer than 10 bars give none.
  for (size_t last = length - 1; last < bars.size(); ++last) {
    double sum = 0;
    for (size_t age = 0; age < length; ++age) sum += bars[last - age].values[kClose];
    averages.push_back({bars[last].time, {sum / static_cast<double>(length)}});
  }
  return averages;
}

// Both stocks trade every second, so their bars pair one to one.
Rows CloseDifference(const Rows& left, const Rows& right) {
  Rows rows;
  for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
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

}  // namespace

std::string Row::ToString() const {
  std::string text = time.Format();
  for (const double value : values) text += " " + std::to_string(value);
  return text;
}

Rows MinuteBars(const Stock& stock, uint32_t minutes) {
  Rows bars;
  for (const TickEntry& tick : stock.ticks) {
    if (!tick.IsTrade()) continue;
    const double price = tick.Price / 100.0;
    // Integer division rounds down to the bar's first minute: with 5-minute bars, minute 1003 goes
    // to 1000.
    Merge(bars, {ETime(tick.Time / minutes * minutes * ETime::kMinute), {price, price, price, price, 1.0 * tick.Size}});
  }
  return bars;
}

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

Rows ReadWindow(const TRecordSet& set, const std::vector<const char*>& names) {
  // With no names there is still one entry, left at 0, so the first field is read.
  std::vector<int16_t> fields(std::max<size_t>(names.size(), 1));
  std::ranges::transform(names, fields.begin(), [&](const char* name) { return set.GetFieldIx(name); });
  const Reading reading(set);
  Rows rows;
  // This range is empty, so no rows result if the call leaves it as it is.
  int32_t first = 0, last = -1;
  set.GetRecRange(&first, &last);
  for (int32_t index = first; index <= last; ++index) {
    uint32_t time = 0;
    set.GetETime(index, 1, &time);
    Row& row = rows.emplace_back(Row{ETime(time), {}});
    // The slot starts as NaN, which remains if no value is written to it.
    for (const int16_t field : fields) set.GetRecDouble(index, field, &row.values.emplace_back(NAN));
  }
  return rows;
}

std::string FirstDifference(const Rows& read, std::span<const Row> expected) {
  // Equal sizes are settled first, so below, reaching the end of one side means that both matched
  // throughout. A NaN on either side counts as a difference.
  if (read.size() != expected.size()) return Format("%u rows in place of %u", read.size(), expected.size());
  const auto [row, wanted] = std::ranges::mismatch(read, expected);
  if (row == read.end()) return "";
  return Format("row %d is %s in place of %s", row - read.begin(), row->ToString(), wanted->ToString());
}

}  // namespace velmora
