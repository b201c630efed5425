#include "indicators/op_pvt.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "foundation/numbers.h"

namespace velmora {
namespace {

// A period's values depend on the one before it, and its "YestPivot" on the one before that.
constexpr int kPeriodsBehind = 2;
constexpr int32_t kLookBackBars = 400;
// Day 0 is a Thursday, and weeks begin on Sunday.
constexpr uint32_t kFirstWeekday = 4;

// "on, hour, minute", which is also appended to `text`.
std::optional<int32_t> ReadWindowBound(Arguments& arguments, std::string& text) {
  const int32_t on = arguments.Integer(), hour = arguments.Integer(), minute = arguments.Integer();
  arguments.Require(on >= 0 && on <= 1 && hour >= 0 && hour <= 24 && minute >= 0 && minute <= 60);
  text += Format(",%d,%d,%d", on, hour, minute);
  // Minute 60 sorts after the hour's last minute but before the next hour, so an hour counts as 100 here.
  return on ? std::optional(hour * 100 + minute) : std::nullopt;
}

std::optional<double> ReadUserLevel(Arguments& arguments, std::string& text) {
  const bool on = arguments.Flag();
  const double fraction = arguments.Real();
  text += Format(",%d,%s", int{on}, FormatSignificant(fraction, DBL_DIG));
  return on ? std::optional(fraction) : std::nullopt;
}

}  // namespace

Definition OpPVT::Define(Arguments& arguments) {
  const std::string kind = ToUpper(arguments.Text());
  arguments.Require(kind == "D" || kind == "W");
  weekly_ = kind == "W";
  formula_ = arguments.Integer();
  std::string parameters = Format("%s,%d", kind, formula_);
  window_start_ = ReadWindowBound(arguments, parameters);
  window_end_ = ReadWindowBound(arguments, parameters);
  for (auto& level : user_levels_) level = ReadUserLevel(arguments, parameters);

  Definition definition{.keyword = "PVT",
                        .parameters = parameters,
                        .inputs = {{&open_, {"Open", "Close"}},
                                   {&high_, {"High", "Close"}},
                                   {&low_, {"Low", "Close"}},
                                   {&close_, {"Close"}}},
                        .price_rule = PriceRule::kOneMoreDecimalOrInteger,
                        .rewrite = Rewrite::kRevise};
  for (size_t i = 0; i < outputs_.size(); ++i)
    definition.outputs.push_back({&outputs_[i], std::string(kPivotFields[i])});
  return definition;
}

std::string OpPVT::Title(std::string_view input) const { return Format("Daily Pivot %s", input); }

bool OpPVT::Start() {
  if (!OpIndicator::Start()) return false;
  set_price_type(close_.price_type());
  return true;
}

// The number of the day or week in which a bar opens.
std::optional<uint32_t> OpPVT::PeriodOf(RecordIndex i) const {
  const std::optional<ETime> time = GetETime(i, WhichTime::kOpen);
  if (!time) return std::nullopt;
  return weekly_ ? (time->day_number() + kFirstWeekday) / 7 : time->day_number();
}

bool OpPVT::IsInWindow(RecordIndex i) const {
  const std::optional<ETime> time = GetETime(i, WhichTime::kOpen);
  if (!time) return false;
  const int32_t clock = time->GetTime().hours * 100 + time->GetTime().minutes;
  return clock >= window_start_.value_or(clock) && clock <= window_end_.value_or(clock);
}

// The first bar of the earliest of the last `periods` periods with prices before bar `i`; nothing when the input may
// have more of them than it holds now.
std::optional<RecordIndex> OpPVT::GoBack(RecordIndex i, int periods) const {
  RecordIndex start = i;
  std::optional<uint32_t> period;
  for (const RecordIndex first = input().window().first; --i >= first;) {
    if (!(open_.At(i) || close_.At(i)) || !IsInWindow(i)) continue;
    const std::optional<uint32_t> own = PeriodOf(i);
    if (std::exchange(period, own) != own && periods-- == 0) return start;
    start = i;
  }
  return std::nullopt;
}

RangeResult OpPVT::UpdateRange(RecordRange range) {
  Recompute({});
  const RecordRange bars = input().window();
  const auto start = bars.empty() ? std::nullopt : GoBack(std::min(range.first, bars.last) + 1, kPeriodsBehind + 1);
  const RecordIndex reached = bars.empty() ? range.first : std::min(range.first, bars.first);
  RequestInputs({start.value_or(ClampIndex(reached - kLookBackBars)), range.last});
  return RangeResult::kStarted;
}

// A bar either belongs to the period before it or closes that period.
RecordRange OpPVT::Affected(RecordRange changed) const {
  const RecordRange bars = input().window();
  return {GoBack(std::min(changed.first, bars.last), 1).value_or(bars.first), bars.last};
}

std::vector<PivotPeriod> OpPVT::GatherPeriods(RecordRange bars) const {
  std::vector<PivotPeriod> periods;
  std::optional<uint32_t> number;  // Of the last of them.
  for (const RecordIndex i : bars) {
    if (!IsInWindow(i)) continue;
    const std::optional<double> close = close_.At(i);
    const auto or_close = [&](const InputField& field) { return field.At(i) ? field.At(i) : close; };
    if (const auto own = PeriodOf(i); own != number) {
      const std::optional<double> open = or_close(open_);
      if (!open) continue;
      periods.push_back(
          {{i, i}, *open, *open, *open, *open, periods.empty() ? *open : PivotOf(formula_, periods.back(), *open)});
      number = own;
    }
    PivotPeriod& period = periods.back();
    period.bars.last = i;
    period.high = std::max(period.high, or_close(high_).value_or(period.high));
    period.low = std::min(period.low, or_close(low_).value_or(period.low));
    period.close = close.value_or(period.close);
  }
  return periods;
}

void OpPVT::Compute(Pass& pass) {
  const RecordRange range = pass.range();
  std::vector<PivotPeriod> periods =
      GatherPeriods({GoBack(range.first, kPeriodsBehind).value_or(pass.bars().first), range.last});
  // It takes the time of a further bar to close the last period.
  if (!periods.empty() && !PeriodOf(range.last + 1)) periods.pop_back();

  RecordIndex next = range.first;
  const auto revise_next = [&](const PivotValues& values) {
    for (size_t field = 0; field < outputs_.size(); ++field) pass.Revise(outputs_[field], next, values[field]);
    ++next;
  };
  for (size_t p = 1; p < periods.size(); ++p) {
    const RecordRange bars = periods[p].bars;
    PivotValues values = FillPeriodLevels(periods[p], periods[p - 1], user_levels_);
    while (next < bars.first) revise_next({});
    while (next <= bars.last) {
      values[kDayMarker] = next - bars.first;
      values[kDayMarker2] = bars.last - next + 1;
      revise_next(values);
    }
  }
  while (next <= range.last) revise_next({});
}

}  // namespace velmora
