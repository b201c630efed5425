/*
 * Steps through the bars of an interval from an anchor time and stores when they open and close.
 * Start creates the stepper, adds the fields and then opens the axis that answers the look-ups by
 * time and by index; UpdateRange fills in the records asked for.
 */
#include "operators/data/op_session_info.h"

#include <algorithm>

#include "client/client_core.h"

namespace velmora {
namespace {

constexpr uint32_t kCloseTimeField = 0x1'0000;
constexpr uint32_t kOpenTimeField = 0x20'0000;
constexpr uint32_t kFromOpenField = 0x8000;

}  // namespace

std::weak_ordering OpSessionInfo::Compare(const OpBase& other) const {
  // The expression plays no part, so requests for different symbols with one interval compare
  // equal.
  return request().interval <=> other.request().interval;
}

bool OpSessionInfo::Start() {
  stepper_ = IntervalStepper::Create(request().interval, request().GetAnchorETime(), client().market_hours());
  // In the order of WhichTime, whose values serve as field numbers.
  return stepper_ && fields().Add(close_time_, "Close Time", kCloseTimeField) &&
         fields().Add(open_time_, "Open Time", kOpenTimeField) &&
         fields().Add(from_open_, "From Open", kFromOpenField) && fields().Add(info_, "Info") &&
         axis_.Open(request(), /*direct=*/true);
}

RangeResult OpSessionInfo::UpdateRange(RecordRange range) {
  // Outward from record 0, so that each direction can stop where time ends.
  RecordRange computed;
  // For -3 to 5 this takes -1, -2, -3 and the next loop 0 to 5. For 10 to 20 it does nothing.
  for (RecordIndex i = std::min(range.last, -1); i >= range.first && ComputeBar(i); --i) computed.Include(i);
  for (RecordIndex i = std::max(range.first, 0); i <= range.last && ComputeBar(i); ++i) computed.Include(i);
  if (!computed.empty()) NotifyRangeAdded(computed, Audience::kSpanningSetsOnly);
  return RangeResult::kStarted;
}

bool OpSessionInfo::ComputeBar(RecordIndex index) {
  const std::optional<BarTimes> bar = stepper_->Step(index);
  return bar && open_time_.Store(index, bar->begin) && close_time_.Store(index, bar->end) &&
         from_open_.Store(index, ETime(bar->from_open)) && info_.Store(index, bar->info);
}

}  // namespace velmora
