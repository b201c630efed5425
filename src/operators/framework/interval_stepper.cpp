/*
 * Turns a bar number into the begin and end of that bar, counted from the bar that holds an anchor
 * time. The week and month steppers compute a bar directly from a fixed base, while the session
 * stepper keeps a current bar and moves it one at a time through a trading schedule. Create picks
 * the class from the interval length and runs Init, which has to come before any Step.
 */
#include "operators/framework/interval_stepper.h"

#include <algorithm>
#include <limits>

namespace velmora {
namespace {

constexpr int64_t kLastETime = std::numeric_limits<uint32_t>::max();
constexpr int32_t kMonthsPerYear = 12;
constexpr int64_t kFirstMonth = 1801 * kMonthsPerYear;
constexpr int64_t kLastMonth = 2073 * kMonthsPerYear + 2;  // The last that begins within the ETime range.

// A break shorter than this belongs to the bar before it.
constexpr uint32_t kShortestBreak = 30 * ETime::kMinute;

// The end is the last unit before the next bar begins, hence the minus one. A bar is refused when
// its successor would begin past the ETime range, even if it begins inside.
std::optional<BarTimes> CalendarBar(int64_t begin, int64_t next_begin) {
  if (begin < 0 || next_begin > kLastETime) return std::nullopt;
  return BarTimes{ETime(static_cast<uint32_t>(begin)), ETime(static_cast<uint32_t>(next_begin - 1))};
}

// Month 24303 is 2025 * 12 + 3, so it gives April 1, 2025.
int64_t StartOfMonth(int64_t month) {
  return ETime::FromCalendar(static_cast<int32_t>(month / kMonthsPerYear),
                             static_cast<int32_t>(month % kMonthsPerYear) + 1, 1)
      .value();
}

std::unique_ptr<IntervalStepper> MakeStepper(uint32_t length, const MktHoursTable& market_hours) {
  switch (length) {
    case BarInterval::kWeekly:
      return std::make_unique<WeekIntervalStepper>();
    case BarInterval::kMonthly:
      return std::make_unique<MonthIntervalStepper>();
    case BarInterval::kQuarterly:
      return std::make_unique<QuarterIntervalStepper>();
    case BarInterval::kYearly:
      return std::make_unique<YearIntervalStepper>();
    default:
      return std::make_unique<SessionIntervalStepper>(market_hours);
  }
}

}  // namespace

std::unique_ptr<IntervalStepper> IntervalStepper::Create(const BarInterval& interval, ETime anchor,
                                                         const MktHoursTable& market_hours) {
  auto stepper = MakeStepper(interval.length, market_hours);
  if (stepper) stepper->Init(interval, anchor);
  return stepper;
}

void WeekIntervalStepper::Init(const BarInterval& /*interval*/, ETime anchor) {
  base_ = (int64_t{anchor.day_number()} - anchor.weekday()) * ETime::kDay;
}

std::optional<BarTimes> WeekIntervalStepper::Step(int32_t n) {
  const int64_t begin = base_ + int64_t{n} * ETime::kWeek;
  return CalendarBar(begin, begin + ETime::kWeek);
}

template <int32_t kMonths>
void MonthsIntervalStepper<kMonths>::Init(const BarInterval& /*interval*/, ETime anchor) {
  const ETime::Date date = anchor.GetDate();
  // Integer division rounds down to the first month of the group: for quarters, August gives 7 / 3
  // * 3 = 6, which is July counted from 0.
  base_ = date.year * kMonthsPerYear + (date.month - 1) / kMonths * kMonths;
}

template <int32_t kMonths>
std::optional<BarTimes> MonthsIntervalStepper<kMonths>::Step(int32_t n) {
  const int64_t month = base_ + int64_t{n} * kMonths;
  if (month < kFirstMonth || month + kMonths > kLastMonth) return std::nullopt;
  return CalendarBar(StartOfMonth(month), StartOfMonth(month + kMonths));
}

template class MonthsIntervalStepper<1>;
template class MonthsIntervalStepper<3>;
template class MonthsIntervalStepper<12>;

void SessionIntervalStepper::Init(const BarInterval& interval, ETime anchor) {
  const bool whole_sessions = interval.length == BarInterval::kTicks || interval.length == BarInterval::kDaily;
  length_ = whole_sessions ? std::numeric_limits<uint32_t>::max() : interval.length;
  step_ = 0;
  // An anchor of 0 would leave the schedule without a session.
  schedule_.Load(market_hours_, interval, std::max(anchor.value(), 1u));
  Align(anchor.value());
}

// Onto the bar of the current session that holds `time`, or else its nearest one.
void SessionIntervalStepper::Align(uint32_t time) {
  const TradingSession& session = schedule_.current();
  const uint32_t duration = std::max(session.end, session.begin) - session.begin;
  // Clamping to duration - 1 keeps a time at or past the close in the last bar. Session 1000 to
  // 1250, length 100, time 1300: into is 249, from_open 200, and the bar runs from 1200 to 1250.
  const uint32_t into = time > session.begin && duration > 0 ? std::min(time - session.begin, duration - 1) : 0;
  const uint32_t from_open = into / length_ * length_;
  begin_ = session.begin + from_open;
  end_ = begin_ + std::min(length_, duration - from_open);
}

bool SessionIntervalStepper::MoveForward() {
  if (end_ < schedule_.current().end) {
    Align(end_);
    return true;
  }
  const TradingSession left = schedule_.current();
  schedule_.NextSession();
  // An unchanged session is taken as the end of the schedule; the current bar is then left as it
  // was.
  if (schedule_.current() == left) return false;
  Align(schedule_.current().begin);
  return true;
}

bool SessionIntervalStepper::MoveBackward() {
  if (begin_ > schedule_.current().begin) {
    Align(begin_ - 1);
    return true;
  }
  const TradingSession left = schedule_.current();
  schedule_.PrevSession();
  if (schedule_.current() == left) return false;
  Align(schedule_.current().end);
  return true;
}

uint32_t SessionIntervalStepper::ReportedEnd() const {
  const size_t next = schedule_.current_index() + 1;
  if (end_ != schedule_.current().end || next == schedule_.week().size()) return end_;
  const uint32_t reopening = schedule_.week()[next].begin;
  // Only the reported end is stretched: a break of 20 minutes is closed, one of 30 is not. end_
  // itself stays at the close, which MoveForward compares with.
  return reopening - end_ < kShortestBreak ? reopening : end_;
}

std::optional<BarTimes> SessionIntervalStepper::Step(int32_t n) {
  while (step_ < n && MoveForward()) ++step_;
  while (step_ > n && MoveBackward()) --step_;
  // A walk cut short leaves step_ on the bar it reached, so a later call goes on from there.
  if (step_ != n) return std::nullopt;
  const TradingSession& session = schedule_.current();
  return BarTimes{ETime(begin_), ETime(ReportedEnd()), begin_ - session.begin, session.flags};
}

}  // namespace velmora
