#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/reference/mkt_hours_schedule.h"
#include "foundation/bar_interval.h"
#include "foundation/etime.h"
#include "foundation/memory.h"

namespace velmora {

class MktHoursTable;

struct BarTimes {
  ETime begin;
  ETime end;               // A calendar bar's last unit; the first unit after any other bar.
  uint32_t from_open = 0;  // From the open of the bar's session to `begin`, in ETime units.
  uint16_t info = 0;       // The flags of that session.

  bool operator==(const BarTimes&) const = default;
};

// Walks the bars of an interval. Bar 0 holds the anchor time, bar n is the n-th after it.
class IntervalStepper : public Pooled {
 public:
  // The stepper for an interval, on bar 0; null when memory is short.
  static std::unique_ptr<IntervalStepper> Create(const BarInterval& interval, ETime anchor,
                                                 const MktHoursTable& market_hours);

  virtual ~IntervalStepper() = default;

  virtual void Init(const BarInterval& interval, ETime anchor) = 0;
  // Nothing for a bar beyond the ends of the ETime range.
  virtual std::optional<BarTimes> Step(int32_t n) = 0;
};

// Sunday to Saturday.
class WeekIntervalStepper final : public IntervalStepper {
 public:
  void Init(const BarInterval& interval, ETime anchor) override;
  std::optional<BarTimes> Step(int32_t n) override;

 private:
  int64_t base_ = 0;  // The begin of bar 0.
};

// Bars of so many calendar months, the first of which begins in January.
template <int32_t kMonths>
class MonthsIntervalStepper final : public IntervalStepper {
 public:
  void Init(const BarInterval& interval, ETime anchor) override;
  std::optional<BarTimes> Step(int32_t n) override;

 private:
  int64_t base_ = 0;  // The first month of bar 0, counted from January of the year 0.
};

using MonthIntervalStepper = MonthsIntervalStepper<1>;
using QuarterIntervalStepper = MonthsIntervalStepper<3>;
using YearIntervalStepper = MonthsIntervalStepper<12>;

// Cuts each trading session into bars, the last of which may be short. For ticks and daily bars a session is one bar.
// An anchor between two sessions belongs to the earlier one. A step costs one move for each bar it passes.
class SessionIntervalStepper final : public IntervalStepper {
 public:
  explicit SessionIntervalStepper(const MktHoursTable& market_hours) : market_hours_(market_hours) {}

  void Init(const BarInterval& interval, ETime anchor) override;
  std::optional<BarTimes> Step(int32_t n) override;

 private:
  void Align(uint32_t time);
  bool MoveForward();
  bool MoveBackward();
  uint32_t ReportedEnd() const;

  const MktHoursTable& market_hours_;
  MktHoursSchedule schedule_;
  uint32_t length_ = 0;
  int32_t step_ = 0;
  uint32_t begin_ = 0;
  uint32_t end_ = 0;
};

}  // namespace velmora
