/*
 * Gathers the trades of a bar one at a time and then names the rows to keep, in ascending order,
 * with flagged ones merged in at size 0.
 */
#include "records/trade_bucket.h"

#include <algorithm>

namespace velmora {

void TradeBucket::Add(int32_t row, const TickEntry& trade) {
  if ((trade.Flags & tick_flags::kKeepIndividually) != 0) {
    flagged_rows_.push_back(row);
    return;
  }
  const Point point{row, trade.Price};
  if (!bar_) bar_ = Bar{point, point, point, point};
  // Strict comparisons keep the earliest row of equal highs or lows.
  if (point.price > bar_->high.price) bar_->high = point;
  if (point.price < bar_->low.price) bar_->low = point;
  bar_->last = point;
  volume_ += trade.Size;
}

std::vector<TradeBucket::Survivor> TradeBucket::Survivors() const {
  std::vector<Survivor> survivors = BarSurvivors();
  for (const int32_t row : flagged_rows_) survivors.push_back({row, 0});
  std::ranges::sort(survivors, {}, &Survivor::row);
  return survivors;
}

std::vector<TradeBucket::Survivor> TradeBucket::BarSurvivors() const {
  if (!bar_) return {};
  const auto [earlier, later] = std::ranges::minmax(bar_->high, bar_->low, {}, &Point::row);
  std::vector<Survivor> survivors = {{bar_->first.row, 0}};
  if (earlier.row != bar_->first.row) survivors.push_back({earlier.row, 0});
  if (later.row != earlier.row) survivors.push_back({later.row, 0});
  // The last trade is left out when its price already ends the list: for prices 10, 12, 9, 9 in
  // rows 1 to 4, rows 1, 2 and 3 survive and row 3 carries the volume.
  if (bar_->last.price != later.price) survivors.push_back({bar_->last.row, 0});
  survivors.back().size = volume_;
  return survivors;
}

}  // namespace velmora
