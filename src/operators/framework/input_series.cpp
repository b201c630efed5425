#include "operators/framework/input_series.h"

#include <algorithm>
#include <utility>

#include "operators/framework/op_input.h"
#include "operators/framework/op_manager.h"
#include "operators/framework/sets/record_window.h"
#include "platform/clock.h"

namespace velmora {
namespace {

constexpr uint32_t kSearchTimeMs = 5000;
// No market closes for longer. A time further ahead can only come from a clock that has gone wrong, and a search for it
// would stretch the axis over all that lies between.
constexpr uint64_t kLongestGap = 366 * uint64_t{ETime::kDay};
constexpr int32_t kFirstStep = 10;
constexpr int32_t kStepGrowth = 50;

}  // namespace

bool InputSeries::Open(const OpRequest& request, bool direct) {
  direct_ = direct;
  input_ = owner_.Adopt(direct ? RecordWindow::OpenSet(owner_, request.range, AutoUpdate::kSpan, &owner_)
                               : owner_.manager().OpenTRecordSet(request, AutoUpdate::kSpan, &owner_));
  return input_ != nullptr;
}

void InputSeries::Close() {
  if (OpInput* input = std::exchange(input_, nullptr)) owner_.CloseInput(*input);
}

ETime InputSeries::TimeOf(RecordIndex index, WhichTime which) const {
  return ETime(input_->GetRecDWord(index, static_cast<FieldIndex>(which)).value_or(0));
}

TimeIndex InputSeries::FindIndex(ETime time, RecordIndex lowest) const {
  if (!input_ || (direct_ && time == input_->GetETime0())) return {};
  if (const RecordRange loaded = input_->series().loaded();
      !loaded.empty() && time.value() > TimeOf(loaded.last, WhichTime::kClose).value() + kLongestGap) {
    return {loaded.last + 1, true};
  }
  const uint32_t started = Clock::Now();
  for (int32_t step = kFirstStep; const auto wanted = RecordsToward(time, step); step += kStepGrowth) {
    const RecordRange before = input_->series().loaded();
    const bool backward = !before.empty() && wanted->last < before.first;
    if (backward && wanted->last < lowest) return {lowest - 1, true};
    input_->RequestRange(backward ? RecordRange{std::max(wanted->first, lowest), wanted->last} : *wanted);
    // Nothing comes in while we hold the lock, so an axis that gave nothing now will give nothing later.
    if (input_->series().loaded() == before || Clock::Now() - started > kSearchTimeMs) return {before.last + 1, true};
  }
  return Bisect(time);
}

// Nothing when the time lies between the first and the last loaded record.
std::optional<RecordRange> InputSeries::RecordsToward(ETime time, int32_t step) const {
  const RecordRange loaded = input_->series().loaded();
  if (loaded.empty()) return RecordRange{-1, 1};
  if (time < TimeOf(loaded.first, WhichTime::kOpen)) return RecordRange{loaded.first - step, loaded.first - 1};
  if (time >= TimeOf(loaded.last, WhichTime::kClose)) return RecordRange{loaded.last + 1, loaded.last + step};
  return std::nullopt;
}

TimeIndex InputSeries::Bisect(ETime time) const {
  // `low` opens at or before the time; what follows `high` opens after it.
  auto [low, high] = input_->series().loaded();
  while (low < high) {
    const RecordIndex middle = high - (high - low) / 2;
    if (TimeOf(middle, WhichTime::kOpen) <= time) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return {low, time >= TimeOf(low, WhichTime::kClose)};
}

std::optional<uint32_t> InputSeries::ReadDWord(RecordIndex index, FieldIndex field) const {
  if (!input_) return std::nullopt;
  if (direct_ && index == 0) return input_->GetETime0().value();
  if (const auto value = input_->GetRecDWord(index, field)) return value;

  const OpSeriesBase& axis = input_->series();
  if (axis.loaded().Contains(index) || !axis.WithinReach({index, index}, {0, 0}).Contains(index)) return std::nullopt;
  input_->RequestRange({axis.loaded().empty() ? index - 1 : index, index});
  return input_->GetRecDWord(index, field);
}

std::optional<ETime> InputSeries::ReadTime(RecordIndex index, WhichTime which) const {
  const int field = static_cast<int>(which);
  const auto value = ReadDWord(index, std::in_range<FieldIndex>(field) ? static_cast<FieldIndex>(field) : kNoField);
  return value ? std::optional(ETime(*value)) : std::nullopt;
}

}  // namespace velmora
