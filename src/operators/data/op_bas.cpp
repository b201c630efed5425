/*
 * Presents the ticks held in the blocks of a kTraces input as one numbered series, without copying
 * them. UpdateRange turns record numbers into times and asks the input for them; Recalc then hears
 * which blocks changed and builds, extends or redoes the numbering. Until there is a numbering,
 * times are estimated from the request. Record reads go through GetTick, which also notes the
 * price type that price fields then report.
 */
#include "operators/data/op_bas.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "client/client_core.h"
#include "operators/data/traces/op_traces.h"

namespace velmora {
namespace {

// An end time this far behind the server's clock makes a request historical even when no begin was
// given.
constexpr int64_t kHistoricalAge = ETime::kHour;
constexpr int64_t kAssumedTickSpacing = ETime::kMinute / 2;

// Never 0, which a history request reads as no time at all.
ETime TicksAfter(ETime time, int64_t ticks) {
  // Worked in 64 bits, so a large negative count clamps to 1 instead of wrapping.
  const int64_t value = time.value() + ticks * kAssumedTickSpacing;
  return ETime(static_cast<uint32_t>(std::clamp<int64_t>(value, 1, std::numeric_limits<uint32_t>::max())));
}

}  // namespace

bool OpBAS::Init() {
  if (!symbol_.Resolve()) return false;
  const TimeRange& range = request().range;
  historical_ = range.begin_given || int64_t{client().GetServerETime()} - range.end.value() >= kHistoricalAge;
  return true;
}

bool OpBAS::Start() {
  input_ = OpenInput(request().As(OpType::kTraces), AutoUpdate::kSpan);
  return input_ && input_->FindField(block_, "RTOpTrade") && input_->FindField(update_type_, "UpdateType") &&
         input_->FindField(first_time_, "TimeA") && input_->FindField(last_time_, "TimeZ");
}

RangeResult OpBAS::UpdateRange(RecordRange range) {
  // Kept for NoteGap, which compares it with the first tick held.
  oldest_wanted_ = std::min(oldest_wanted_, range.first);
  if (!built_ && historical_) {
    RequestOwnSpan(range);
    if (IsRequestPending()) return RangeResult::kStarted;
  }
  // The input is shared, and may hold its blocks already.
  if (!built_) Build();
  // Build has to come before this, since TimeOf uses real tick times once ticks are loaded and
  // only estimates before.
  const RangeResult result = input_->RequestUpdate(TimeSpan{TimeOf(range.first), TimeOf(range.last)});
  if (!client().options().notify_request_done) return RangeResult::kStarted;
  if (IsRequestPending()) return result;
  NotifyRequestDone();
  return RangeResult::kServed;
}

void OpBAS::RequestOwnSpan(RecordRange range) {
  const TimeRange& times = request().range;
  // Read before the request below, which could itself make the input pending.
  const bool shared = !input_blocks().empty() || IsRequestPending();
  if (own_span_ == OwnSpan::kNotAsked) own_span_ = shared ? OwnSpan::kAfterOthers : OwnSpan::kComesFirst;
  input_->RequestUpdate(times.begin_given ? TimeSpan{ETime(times.begin), times.end}
                                          : TimeSpan{TimeOf(range.first), TimeOf(range.last)});
  // One request extends what is held at one end only.
  if (shared) input_->RequestUpdate(TimeSpan{times.end, times.end});
}

void OpBAS::OnInputRequestDone(OpInput& /*input*/) {
  // Recalc held off building while the blocks could be ticks of other dates; the wait ends here.
  if (!built_ && own_span_ == OwnSpan::kAfterOthers) Build();
  NotifyRequestDone();
}

void OpBAS::Recalc(OpInput& /*input*/, RecordRange changed) {
  if (!built_) {
    if (!historical_ || own_span_ == OwnSpan::kComesFirst) Build();
    return;
  }
  // With blocks 5 to 9 numbered, history arriving for 3 to 5 means a renumbering, as 5 overlaps; a
  // live append to 9 only extends.
  const std::optional<uint8_t> update = update_type_.At(changed.last);
  // History also lands on a known block when it takes in the ticks that arrived ahead of it.
  const bool rewritten = update != OpTraces::kAppendedLive && !changed.Overlap(numbering_.blocks()).empty();
  if (update == OpTraces::kReplaced || rewritten) {
    Renumber();
  } else {
    Extend(changed, update == OpTraces::kAppendedLive);
  }
}

void OpBAS::Build() {
  numbering_ = TickNumbering(block_, input_blocks());
  // built_ stays false here, so a later change or request tries again.
  if (numbering_.ticks().empty()) return;
  // With ticks numbered up to 499, a shift of -499 makes the newest record 0. If a historical end
  // time falls on 420, that tick becomes 0 and the newer ones get 1 to 79, outside the range
  // announced below.
  numbering_.Shift(-int64_t{historical_ ? TickAtEndTime() : numbering_.ticks().last});
  built_ = true;
  GetTick(0);  // Gives the prices a type before the host has read one.
  NoteGap();
  NotifyRangeAdded({numbering_.ticks().first, 0});
}

// Searches the newest block that does not begin after the end time.
RecordIndex OpBAS::TickAtEndTime() const {
  RecordIndex block = numbering_.BlockOf(numbering_.ticks().last);
  for (;;) {
    const RecordIndex first = numbering_.TicksOf({block, block}).first;
    // Reaching the oldest tick also ends the walk, so BlockOf is never asked for a tick before it.
    if (first == numbering_.ticks().first || TimeOfTick(first) <= request().range.end) break;
    block = numbering_.BlockOf(first - 1);
  }
  const RecordRange ticks = numbering_.TicksOf({block, block});
  const uint32_t end = request().range.end.value();
  const auto second = static_cast<int32_t>(end % ETime::kMinute * ETime::kSecondsPerUnit);
  const int32_t row = numbering_.Block(block)->FindTime(end / ETime::kMinute, second);
  // In a block of ticks 300 to 360, row 12 gives 312 and a negative row gives 300.
  return std::min(ClampIndex(int64_t{ticks.first} + std::max(row, 0)), ticks.last);
}

// The newest tick keeps the index that the newest had, so that windows stay where they are. A historical series may
// stop short of the newest tick, and counts from its end time again.
void OpBAS::Renumber() {
  numbering_ = TickNumbering(block_, input_blocks());
  const bool from_end_time = historical_ && !numbering_.ticks().empty();
  // If the newest record was 7 and the fresh numbering ends at 512, the shift is -505.
  numbering_.Shift(from_end_time ? -int64_t{TickAtEndTime()} : int64_t{loaded().last} - numbering_.ticks().last);
  NoteGap();
  if (!numbering_.ticks().empty()) NotifyRangeAdded(numbering_.ticks());
}

void OpBAS::Extend(RecordRange changed, bool appended_live) {
  numbering_.Extend(input_blocks());
  RecordRange added = numbering_.TicksOf(changed);
  // A live block also holds ticks already announced: if it spans -20 to 3 and 2 was loaded last,
  // only 3 is new.
  if (appended_live) added.first = std::max(added.first, loaded().last + 1);
  if (!added.empty()) NotifyRangeAdded(added);
}

// Once, when the first history is there: if it holds fewer ticks than were asked for, more is fetched.
void OpBAS::NoteGap() {
  const std::optional<ETime> first_time = first_time_.At(numbering_.blocks().first);
  // The exchange runs only once a first time exists, so an empty numbering does not use up the
  // single check.
  if (!first_time || std::exchange(gap_noted_, true) || oldest_wanted_ >= numbering_.ticks().first) return;
  gap_time_ = ETime(std::max(first_time->value(), 1u) - 1);
  client().QueueOperatorTick(tag());
}

void OpBAS::CheckIdle(uint32_t /*now*/) {
  // Cleared before asking, so one gap leads to one request.
  if (const auto time = std::exchange(gap_time_, std::nullopt)) input_->RequestUpdate(TimeSpan{*time, *time});
}

void OpBAS::OnSetRemoved(size_t remaining) {
  if (remaining == 0) gap_time_.reset();
}

ETime OpBAS::TimeOfTick(RecordIndex index) const { return numbering_.Find(index).value_or(TickEntry()).GetETime(); }

ETime OpBAS::TimeOf(RecordIndex index) const {
  const RecordRange ticks = LoadedTicks();
  // With nothing loaded, record -10 is put five minutes before etime0.
  if (ticks.empty()) return TicksAfter(request().range.etime0, index);
  if (index < ticks.first) {
    const ETime first = first_time_.At(numbering_.blocks().first).value_or(TimeOfTick(ticks.first));
    return TicksAfter(first, int64_t{index} - ticks.first);
  }
  if (index > ticks.last) {
    const ETime last = last_time_.At(numbering_.blocks().last).value_or(TimeOfTick(ticks.last));
    return TicksAfter(last, int64_t{index} - ticks.last);
  }
  return TimeOfTick(index);
}

std::optional<ETime> OpBAS::GetETime(RecordIndex index, WhichTime which) const {
  return which == WhichTime::kFromOpen ? std::nullopt : std::optional(TimeOf(index));
}

TimeIndex OpBAS::GetIndex(ETime time) const {
  if (time == request().range.etime0) return {};
  const RecordRange ticks = LoadedTicks();
  if (ticks.empty()) return {0, true};
  if (time < TimeOfTick(ticks.first)) return {ticks.first, true};
  if (time > TimeOfTick(ticks.last)) return {ticks.last, false};

  // Ends on the first tick that is not earlier.
  auto [low, high] = ticks;
  while (low < high) {
    const RecordIndex middle = low + (high - low) / 2;
    if (TimeOfTick(middle) < time) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // For times 10:00, 10:01, 10:01 and 10:03 at records -3 to 0, 10:01 gives -2, exact, and 10:02
  // gives -1, inexact. Times before the first tick returned above, so low - 1 is still a loaded
  // record.
  return TimeOfTick(low) == time ? TimeIndex{low, false} : TimeIndex{low - 1, true};
}

std::optional<TickEntry> OpBAS::GetTick(RecordIndex index) const {
  const std::optional<TickEntry> tick = numbering_.Find(index);
  if (tick) last_price_type_ = tick->PriceType;
  return tick;
}

PriceType OpBAS::GetPriceType(FieldIndex field) const {
  return IsPrice(TickField{field}) ? last_price_type_ : kPriceTypeInteger;
}

std::optional<uint32_t> OpBAS::GetRecDWord(RecordIndex index, FieldIndex field) const {
  const std::optional<TickEntry> tick = GetTick(index);
  return tick ? TickFieldValue(*tick, TickField{field}) : std::nullopt;
}

std::optional<double> OpBAS::GetRecDouble(RecordIndex index, FieldIndex field) const {
  // This read must come before last_price_type_ is used, because GetTick sets it for this very
  // tick.
  const std::optional<uint32_t> value = GetRecDWord(index, field);
  if (!value || !IsPrice(TickField{field})) return value;
  return PriceToDouble(static_cast<int32_t>(*value), last_price_type_);
}

OptionalText OpBAS::GetRecString(RecordIndex index, FieldIndex field) const {
  const std::optional<TickEntry> tick = GetTick(index);
  return tick ? TickFieldText(*tick, TickField{field}, client().symbols(), symbol_.index()) : std::nullopt;
}

}  // namespace velmora
