/*
 * Folds the daily bars of a symbol into longer bars. Start opens a time axis for the bars and an
 * input of daily bars; requests for a span are passed on to that input, and its changes come back
 * through Recalc. Recalc widens the changed days to whole bars, walks them from latest to earliest
 * and stores each finished bar. Bars are always folded from all their days, because a high, low or
 * sum cannot be corrected from one changed day alone.
 */
#include "operators/data/daily/op_price_bars.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "operators/framework/op_input.h"

namespace velmora {
namespace {

using namespace daily_fields;

// Ends the walks in WidenToWholeBars even if the days beyond the edge keep passing the time test.
// A year has at most 366 days, so a whole bar stays well below it.
constexpr int kMostDaysInBar = 500;

}  // namespace

// A bar in the making. It takes its days latest first.
struct OpPriceBars::Bar {
  void Merge(const Ohlc& day, std::optional<uint32_t> day_volume) {
    // Each earlier day overwrites the open, while the close stays that of the latest day. A day of
    // 12, 15, 11, 14 (open, high, low, close) followed by the day before it of 10, 13, 9, 12 gives
    // 10, 15, 9, 14.
    prices.open = day.open;
    if (day.high) prices.high = std::max(*day.high, prices.high.value_or(*day.high));
    if (day.low) prices.low = std::min(*day.low, prices.low.value_or(*day.low));
    if (!prices.close) prices.close = day.close;
    // The volume stays empty until a day gives one, so an unknown volume is not shown as zero.
    if (day_volume) volume = volume.value_or(0) + *day_volume;
    for (size_t i = 0; i < averages.size(); ++i) {
      // Worked out again after each day from the prices so far, so the last result covers the
      // whole bar.
      if (const auto average = AverageOf(kPriceAverages[i], prices)) averages[i] = average;
    }
  }

  // OpenBar fills the first three members by position, so their order must not change.
  RecordIndex index = 0;
  ETime open_time;
  std::optional<uint32_t> open_interest;
  std::optional<double> volume{};
  Ohlc prices{};
  std::array<std::optional<int32_t>, kPriceAverages.size()> averages{};
};

bool OpPriceBars::Init() {
  if (!symbol_.Resolve()) return false;
  symbol_.FillSchedule(mutable_request().interval);
  return true;
}

bool OpPriceBars::Start() {
  // The same field index is used to read both these bars and the days, so the fields are added in
  // the order of daily_fields.
  for (FieldIndex field = 0; field < kCount; ++field) {
    if (!AddField(field)) return false;
  }
  if (!axis_.Open(request().As(OpType::kSessionInfo))) return false;

  // The copy keeps the rest of the request; only the operator type and the length of the interval
  // differ.
  OpRequest daily = request().As(OpType::kDaily);
  daily.interval.length = BarInterval::kDaily;
  days_ = OpenInput(daily);
  return days_ != nullptr;
}

bool OpPriceBars::AddField(FieldIndex field) {
  const std::string_view name = kNames[field];
  if (IsPrice(field)) return fields().Add(prices_[field], name, field == kClose ? kPriceField : 0);
  if (field == kVolume) return fields().Add(volume_, name);
  if (field == kOpenInt) return fields().Add(open_interest_, name);
  return fields().Add(name, field == kCorpActs ? FieldType::kWord : FieldType::kDouble, 0).has_value();
}

bool OpPriceBars::IsRequestPending() const { return days_->IsRequestPending(); }

RangeResult OpPriceBars::UpdateRange(RecordRange range) {
  return UpdateSpan({GetETime(range.first, WhichTime::kOpen).value_or(ETime()),
                     GetETime(range.last, WhichTime::kClose).value_or(ETime())});
}

RangeResult OpPriceBars::UpdateSpan(TimeSpan span) {
  // The input may hold days already when this operator opens it. They are folded once here; later
  // changes arrive through Recalc.
  if (!first_pass_done_ && !days_->window().empty()) {
    first_pass_done_ = true;
    Recalc(*days_, days_->window());
  }
  days_->RequestUpdate(span);
  return first_pass_done_ ? RangeResult::kPartlyServed : RangeResult::kStarted;
}

void OpPriceBars::Recalc(OpInput& /*input*/, RecordRange changed) {
  if (changed.empty()) return;
  const RecordRange days = WidenToWholeBars(changed);
  RecordRange written;
  std::optional<Bar> bar;
  for (RecordIndex day = days.last; day >= days.first; --day) {
    const Ohlc prices = PricesOfDay(day);
    // A day without a close adds nothing to its bar, not even its volume.
    if (!prices.close) continue;
    // Days come latest first, so a day before the open of the current bar belongs to an earlier
    // one, and the current bar is complete.
    if (!bar || TimeOfDay(day) < bar->open_time) {
      if (bar) Store(*bar);
      bar = OpenBar(day);
      written.Include(bar->index);
    }
    bar->Merge(prices, days_->GetRecDWord(day, kVolume));
  }
  // If no day had a close, stored bars are left as they were; OnInputTrimmed clears its bar
  // beforehand for this reason.
  if (!bar) return;
  Store(*bar);
  NotifyRangeAdded(written);
}

// The bars after the one that holds the new last day go, and that one is folded anew from the days left.
void OpPriceBars::OnInputTrimmed(OpInput& /*input*/, RecordIndex last) {
  const RecordIndex bar = GetIndex(TimeOfDay(last)).index;
  DropRecordsAfter(bar);
  if (!loaded().Contains(bar)) return;
  fields().ClearRange({bar, bar});
  Recalc(*days_, {last, last});
  // The sets must hear of a bar that lost its values, even if none is stored again.
  if (!prices_[kClose].Has(bar)) NotifyRangeAdded({bar, bar});
}

ETime OpPriceBars::TimeOfDay(RecordIndex day) const {
  // A day without a time counts as the zero time, so callers have no empty case to handle.
  return WithinTradingDay(days_->GetETime(day, WhichTime::kClose).value_or(ETime()));
}

RecordRange OpPriceBars::WidenToWholeBars(RecordRange days) const {
  const auto edge_of_bar = [&](RecordIndex day, WhichTime which) {
    return GetETime(GetIndex(TimeOfDay(day)).index, which).value_or(TimeOfDay(day));
  };
  const ETime open = edge_of_bar(days.first, WhichTime::kOpen);
  const ETime close = edge_of_bar(days.last, WhichTime::kClose);
  // If a week's days are records 10 to 14 and only 12 changed, the range grows to 10 through 14.
  // Where the axis has no time for an edge, the day's own time stands in.
  for (int step = 0; step < kMostDaysInBar && TimeOfDay(days.first - 1) >= open; ++step) --days.first;
  for (int step = 0; step < kMostDaysInBar && TimeOfDay(days.last + 1) <= close; ++step) ++days.last;
  return days;
}

Ohlc OpPriceBars::PricesOfDay(RecordIndex day) const {
  // The input hands out prices as unsigned words; the conversion restores the sign, so 0xFFFFFFFF
  // becomes -1.
  const auto price = [&](FieldIndex field) { return std::optional<int32_t>(days_->GetRecDWord(day, field)); };
  return {price(kOpen), price(kHigh), price(kLow), price(kClose)};
}

OpPriceBars::Bar OpPriceBars::OpenBar(RecordIndex latest_day) const {
  const ETime time = TimeOfDay(latest_day);
  const RecordIndex index = GetIndex(time).index;
  // Open interest is a level and not a sum, so it is taken from the latest day with a close alone.
  // If that day has none, earlier days are not consulted.
  return {index, GetETime(index, WhichTime::kOpen).value_or(time), days_->GetRecDWord(latest_day, kOpenInt)};
}

// A field that none of its days gives loses what an earlier fold left there.
void OpPriceBars::Store(const Bar& bar) {
  const auto store = [&](auto& field, const auto& value) {
    if (value) {
      field.Store(bar.index, *value);
    } else {
      field.Clear(bar.index);
    }
  };
  store(prices_[kOpen], bar.prices.open);
  store(prices_[kHigh], bar.prices.high);
  store(prices_[kLow], bar.prices.low);
  store(prices_[kClose], bar.prices.close);
  // The averages must lie in a row from kAvgHL, in the order of kPriceAverages.
  for (size_t i = 0; i < bar.averages.size(); ++i) store(prices_[kAvgHL + i], bar.averages[i]);
  store(volume_, bar.volume);
  store(open_interest_, bar.open_interest);
}

std::optional<uint32_t> OpPriceBars::GetRecDWord(RecordIndex index, FieldIndex field) const {
  // A sum of 5,000,000,000 reads as 4,294,967,295 here, rather than wrapping to a small number;
  // Reader gives it in full.
  if (field == kVolume && volume_.Has(index)) return SaturateTo<uint32_t>(volume_[index]);
  return OpSeriesBase::GetRecDWord(index, field);
}

std::optional<double> OpPriceBars::GetRecDouble(RecordIndex index, FieldIndex field) const {
  return IsPrice(field) ? Reader(field).At(index) : OpSeriesBase::GetRecDouble(index, field);
}

PriceType OpPriceBars::GetPriceType(FieldIndex field) const { return days_->GetPriceType(field); }

FieldReader OpPriceBars::Reader(FieldIndex field) const {
  // Prices are kept as whole numbers in the price type of the days: with a scale of 0.01, a stored
  // 1005 reads as 10.05.
  if (IsPrice(field)) return FieldReader(prices_[field], PriceTypeScale(GetPriceType(field)));
  return field == kVolume ? FieldReader(volume_) : OpSeriesBase::Reader(field);
}

}  // namespace velmora
