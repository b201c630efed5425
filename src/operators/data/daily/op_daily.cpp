/*
 * Builds daily bars on a session axis from two sources: blocks of past days from a history input,
 * and a live snapshot for today. PlaceHistory finds the axis record of each history row and
 * StoreDay keeps its prices, along with the place the row came from. Quantities are read back from
 * the block when asked for, and today's values straight from the snapshot. Stored prices are
 * unadjusted; the factor for corporate actions is applied on reading. Until the first history
 * arrives or a deadline passes, snapshot changes are not announced, so that today normally appears
 * together with the past.
 */
#include "operators/data/daily/op_daily.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "client/client_core.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "operators/data/daily/op_es_array.h"
#include "operators/data/price_averages.h"
#include "operators/framework/op_input.h"
#include "platform/clock.h"

namespace velmora {
namespace {

using namespace daily_fields;

// How long today waits for the history. The first rows placed in Recalc end the wait early;
// otherwise CheckIdle does.
constexpr uint32_t kWaitForHistoryMs = 10'000;
// Bounds the walk in StepDownTo, so that a row with a far-off date cannot make it run down the
// whole axis.
constexpr int kMostStepsBetweenRows = 5000;
// The last day that a 32-bit time can reach. IndexOfDay refuses later ones before multiplying, as
// the product would wrap.
constexpr EDate kLastDay = ETime(std::numeric_limits<uint32_t>::max()).day_number();

// In the order of the fields.
constexpr std::array kSlotOfField = {day_slots::kOpen,  day_slots::kHigh,   day_slots::kLow,
                                     day_slots::kClose, day_slots::kVolume, day_slots::kOpenInterest};
// Indexed by the field itself, kOpen to kOpenInt, so the order must match the enum.
constexpr std::array kSnapshotValues = {snapshot_field::kOpen, snapshot_field::kHigh,   snapshot_field::kLow,
                                        snapshot_field::kLast, snapshot_field::kVolume, snapshot_field::kOpenInterest};
// Indexed by field - kAvgHL: kAvgOC is 12 and kAvgHL is 9, which gives entry 3.
constexpr std::array kSnapshotAverages = {snapshot_field::kAvgHL, snapshot_field::kAvgHLC, snapshot_field::kAvgOHLC,
                                          snapshot_field::kAvgOC};

// Earlier days get the factor of this one.
EDate EarliestAdjustedDay() {
  static const EDate day = ETime::FromCalendar(1997, 7, 20).day_number();
  return day;
}

// The raw word holds a signed price, so it is cast before converting; a negative price would
// otherwise become a huge one.
int32_t Converted(uint32_t price, PriceType from, PriceType to) {
  auto value = static_cast<int32_t>(price);
  if (from != to) ConvertPrice(from, to, &value);
  return value;
}

}  // namespace

bool OpDaily::Init() {
  if (!symbol_.Resolve()) return false;
  BarInterval& interval = mutable_request().interval;
  // The default of one session must be in place before FillSchedule works on the interval.
  if (interval.schedule == 0) interval.sessions = 1;
  symbol_.FillSchedule(interval);
  return true;
}

bool OpDaily::Start() {
  start_deadline_ = Clock::Now() + kWaitForHistoryMs;
  if (const OptionalText text = symbol_.Expr({})) corp_acts_id_ = client().corp_acts().FindSymbol(*text);
  // The chain stops at the first part that fails, and the snapshot must be open before its Init
  // can be called.
  return snapshot_.Open(request()) && snapshot_->Init() && OpenHistory() && AddColumns() &&
         axis_.Open(request().As(OpType::kSessionInfo));
}

bool OpDaily::OpenHistory() {
  history_ = OpenInput(request().As(OpType::kESArray));
  return history_ && history_->FindField(history_blocks_, "ESArray") &&
         history_->FindField(history_update_type_, "UpdateType");
}

bool OpDaily::AddColumns() {
  const auto add = [&](auto&... column) { return (columns_.Add(column, "") && ...); };
  return add(source_record_, source_row_, factor_, action_word_, action_numerator_, action_denominator_) &&
         std::ranges::all_of(prices_, add);
}

void OpDaily::CheckIdle(uint32_t now) {
  // The signed difference keeps working when the millisecond clock wraps: now 5 and deadline
  // 0xFFFFFFFB differ by 10, so the deadline has passed.
  if (!start_deadline_ || static_cast<int32_t>(now - *start_deadline_) <= 0) return;
  // Must be cleared first, because OnSnapshotChanged returns at once while a deadline is set.
  // Today is then shown without history.
  start_deadline_.reset();
  OnSnapshotChanged();
}

void OpDaily::OnReleased() {
  snapshot_.Close();
  columns_.RemoveAllRecords();
}

bool OpDaily::IsRequestPending() const { return history_->IsRequestPending(); }

RangeResult OpDaily::UpdateRange(RecordRange range) {
  return UpdateSpan({TimeOf(range.first).value_or(ETime()), TimeOf(range.last).value_or(ETime())});
}

RangeResult OpDaily::UpdateSpan(TimeSpan span) {
  const bool has_history = history_placed_ || !history_->window().empty();
  // Places what the history already holds before asking it for more, so the caller can be served
  // in part straight away.
  if (has_history && !history_placed_) Recalc(*history_, history_->window());
  history_->RequestUpdate(span);
  // The history reports only the end of a reply, and none will come for days that it holds already.
  if (!IsRequestPending() && client().options().notify_request_done) NotifyRequestDone();
  return has_history ? RangeResult::kPartlyServed : RangeResult::kStarted;
}

void OpDaily::Recalc(OpInput& /*input*/, RecordRange changed) {
  // A refresh may have moved any day to another block.
  const bool whole = !history_placed_ || history_update_type_.At(changed.last) == OpESArray::kRefreshed;
  // The first placement and a refresh go through the whole window, other changes only through the
  // changed records.
  RecordRange placed = PlaceHistory(whole ? history_->window() : changed);
  if (placed.empty()) return;
  history_placed_ = true;
  if (whole) {
    newest_held_ = placed.last;
    DropDaysPastTheEnd();
  }
  // The exchange lets this happen only once, when history ends the wait. Today then joins the
  // announced range instead of being announced on its own.
  if (std::exchange(start_deadline_, std::nullopt) && UpdateToday()) placed.Include(*today_);
  NotifyRangeAdded(placed);
}

// Newest day first: only that one is searched for, the others are found by stepping down the axis.
RecordRange OpDaily::PlaceHistory(RecordRange records) {
  RecordRange placed;
  RecordIndex cursor = 0;
  for (RecordIndex record = records.last; record >= records.first; --record) {
    const ESArrayBlock* block = history_blocks_.At(record).value_or(nullptr);
    // Counts down to row 0 without an unsigned underflow: a Count of 3 visits 2, 1, 0. A missing
    // block counts as having no rows.
    for (uint32_t row = block ? block->Count() : 0; row-- > 0;) {
      const EDate day = block->GetDay(row);
      if (day == 0) continue;
      // Has to precede StoreDay, which converts prices to the settled type.
      SettlePriceType(block->GetPriceType(row));
      // The cursor means nothing until a row has been placed, so the search is repeated until one
      // succeeds.
      const std::optional<RecordIndex> index = placed.empty() ? IndexOfDay(day) : StepDownTo(day, cursor);
      if (!index) continue;
      StoreDay(*index, record, {*block, row});
      placed.Include(*index);
      // The next row should be older, so the walk resumes one record lower. A second row for the
      // same day then meets an earlier axis day and is skipped, and the one placed first stays.
      cursor = *index - 1;
    }
  }
  return placed;
}

void OpDaily::StoreDay(RecordIndex index, RecordIndex record, HistoryRow source) {
  const auto& [block, row] = source;
  // Only the place of the row is kept. SourceOf checks it again before each use, since the block
  // may change.
  source_record_.Store(index, record);
  source_row_.Store(index, row);
  // A price that the row lacks is gone from the day too: the row may come from a refresh of a day held before.
  for (size_t field = 0; field < prices_.size(); ++field) {
    if (const auto price = block.GetValue(row, kSlotOfField[field])) {
      // Rows may come with different price types; all are stored in the one type that GetPriceType
      // reports.
      prices_[field].Store(index, Converted(*price, block.GetPriceType(row), GetPriceType(kClose)));
    } else {
      prices_[field].Clear(index);
    }
  }
  // Without an id no factor is stored, and ReadAdjusted then falls back to 1.0.
  if (corp_acts_id_ == 0) return;

  const EDate day = block.GetDay(row);
  StoreAction(index, day);
  const uint32_t factor_time = std::max(day, EarliestAdjustedDay()) * ETime::kDay;
  factor_.Store(index, client().corp_acts().GetAdjustFactor(corp_acts_id_, factor_time).value_or(1.0));
}

void OpDaily::StoreAction(RecordIndex index, EDate day) {
  const std::optional<CorpAction> action = client().corp_acts().GetActionOnDay(corp_acts_id_, day * ETime::kDay);
  if (!action) return;
  action_numerator_.Store(index, action->a);
  action_denominator_.Store(index, action->b);
  action_word_.Store(index, action->Packed());
}

// The snapshot's type is preferred.
void OpDaily::SettlePriceType(std::optional<PriceType> fallback) {
  // Settled once and then kept, because prices already stored are in this type. With neither a
  // live type nor a fallback it stays open for a later call.
  if (price_type_) return;
  const PriceType live = snapshot_->GetPriceType(snapshot_field::kLast);
  price_type_ = live != kPriceTypeNone ? live : fallback;
}

void OpDaily::OnSnapshotChanged() {
  if (start_deadline_) return;
  const std::optional<RecordIndex> before = today_;
  const bool updated = UpdateToday();
  // A day that the history holds, and that stood for today before, reads the history again.
  if (before && before != today_ && newest_held_ && *before <= *newest_held_) NotifyRangeAdded({*before, *before});
  if (updated) NotifyRangeAdded({*today_, *today_});
}

bool OpDaily::UpdateToday() {
  const EDate day = snapshot_->GetEDate();
  if (day == 0) return false;
  SettlePriceType(std::nullopt);
  // Nothing to store for an unchanged day, as its values are read from the snapshot on demand;
  // true still tells the caller to announce it.
  if (today_ && DayOf(*today_) == day) return true;
  // Becomes empty when the axis has no session on that day, and no record is then served from the
  // snapshot.
  today_ = IndexOfDay(day);
  if (!today_) return false;
  StoreAction(*today_, day);
  DropDaysPastTheEnd();
  return true;
}

// Only the history and the snapshot put days here, so none lies past the newer of the newest day held and today. One
// that does came from a reply that a refresh has corrected since, or from a snapshot of another day.
void OpDaily::DropDaysPastTheEnd() {
  // With 10 the newest held, today at 11 and records loaded up to 13, the end is 11, and records
  // 12 and 13 are cleared and dropped.
  std::optional<RecordIndex> end = newest_held_;
  if (today_ && (!end || *today_ > *end)) end = today_;
  if (!end || loaded().empty() || loaded().last <= *end) return;
  columns_.ClearRange({*end + 1, loaded().last});
  DropRecordsAfter(*end);
}

std::optional<ETime> OpDaily::TimeOf(RecordIndex index) const {
  const std::optional<ETime> close = GetETime(index, WhichTime::kClose);
  return close ? std::optional(WithinTradingDay(*close)) : std::nullopt;
}

std::optional<EDate> OpDaily::DayOf(RecordIndex index) const {
  const std::optional<ETime> time = TimeOf(index);
  return time ? std::optional(time->day_number()) : std::nullopt;
}

std::optional<RecordIndex> OpDaily::IndexOfDay(EDate day) const {
  if (day > kLastDay) return std::nullopt;
  // Midnight usually lies in the gap before the day's session.
  const TimeIndex midnight = GetIndex(ETime(day * ETime::kDay));
  // An inexact index names the record before the gap, so the day's own session is the next one: 41
  // inexact gives 42.
  const RecordIndex index = midnight.inexact ? midnight.index + 1 : midnight.index;
  // On a day without a session the record found belongs to a later day, and this comparison
  // rejects it.
  return DayOf(index) == day ? std::optional(index) : std::nullopt;
}

// Leaves `cursor` on the first record that is not later than the day. Nothing for a day without a session.
std::optional<RecordIndex> OpDaily::StepDownTo(EDate day, RecordIndex& cursor) const {
  for (int step = 0; step < kMostStepsBetweenRows; ++step, --cursor) {
    // A record without a time counts as day 0, which is earlier than any day searched for and ends
    // the walk.
    const EDate axis_day = DayOf(cursor).value_or(0);
    if (axis_day == day) return cursor;
    if (axis_day < day) break;
  }
  return std::nullopt;
}

std::optional<uint32_t> OpDaily::GetRawDWord(RecordIndex index, FieldIndex field) const {
  if (!IsPrice(field) && !IsQuantity(field)) return std::nullopt;
  // Tested before the history, so the snapshot wins when both have the day. An empty today_ equals
  // no index.
  if (index == today_) return ReadToday(field);
  if (IsPrice(field)) return ReadPastPrice(index, field);
  const std::optional<HistoryRow> source = SourceOf(index);
  return source ? source->block.GetValue(source->row, kSlotOfField[field]) : std::nullopt;
}

std::optional<uint32_t> OpDaily::ReadToday(FieldIndex field) const {
  uint32_t value = 0;
  // Relies on GetRawDWord having turned away the action fields, whose numbers lie past the end of
  // kSnapshotValues.
  const auto id = IsAverage(field) ? kSnapshotAverages[field - kAvgHL] : kSnapshotValues[field];
  if (!snapshot_->GetDWord(id, &value)) return std::nullopt;
  if (IsQuantity(field)) return value;
  return Converted(value, snapshot_->GetPriceType(snapshot_field::kLast), GetPriceType(field));
}

// The close stands in for an average that lacks one of its prices.
std::optional<int32_t> OpDaily::ReadPastPrice(RecordIndex index, FieldIndex field) const {
  if (!IsAverage(field)) return prices_[field].At(index);
  const Ohlc day{prices_[kOpen].At(index), prices_[kHigh].At(index), prices_[kLow].At(index),
                 prices_[kClose].At(index)};
  // If the high is missing, AvgHL cannot be formed and the day's close is returned instead.
  const std::optional<int32_t> average = AverageOf(kPriceAverages[field - kAvgHL], day);
  return average ? average : day.close;
}

// A refresh may have taken the block away since, or put other days into it.
std::optional<OpDaily::HistoryRow> OpDaily::SourceOf(RecordIndex index) const {
  if (!source_record_.Has(index) || !source_row_.Has(index)) return std::nullopt;
  const ESArrayBlock* block = history_blocks_.At(source_record_[index]).value_or(nullptr);
  const uint32_t row = source_row_[index];
  // Comparing the day catches a block that still has enough rows but now holds other dates in
  // them.
  if (!block || row >= block->Count() || block->GetDay(row) != DayOf(index)) return std::nullopt;
  return HistoryRow{*block, row};
}

std::optional<double> OpDaily::ReadAdjusted(RecordIndex index, FieldIndex field, double unit) const {
  const std::optional<uint32_t> raw = GetRawDWord(index, field);
  if (!raw) return std::nullopt;
  const double factor = factor_.At(index).value_or(1.0);  // Never 0.
  // Prices and quantities move in opposite directions: with a factor of 0.5 a price of 100 becomes
  // 50 and a volume of 1000 becomes 2000. Only prices are read as signed and scaled by the unit.
  return IsQuantity(field) ? *raw / factor : static_cast<int32_t>(*raw) * unit * factor;
}

std::optional<double> OpDaily::ReadAction(RecordIndex index, FieldIndex field) const {
  if (field == kCorpActs) return action_word_.At(index);
  // Expects an action field; anything other than kCorpActs and kCorpActsN would read the
  // denominator.
  return (field == kCorpActsN ? action_numerator_ : action_denominator_).At(index);
}

std::optional<uint32_t> OpDaily::GetRecDWord(RecordIndex index, FieldIndex field) const {
  const std::optional<double> value = IsAction(field) ? ReadAction(index, field) : ReadAdjusted(index, field, 1.0);
  if (!value) return std::nullopt;
  // Quantities saturate as unsigned, so a volume of 3,000,000,000 survives. Prices saturate as
  // signed and travel in the same word: -4.6 rounds to -5 and is returned as 0xFFFFFFFB.
  if (IsQuantity(field)) return SaturateTo<uint32_t>(std::round(*value));
  return SaturateTo<int32_t>(std::round(*value));
}

std::optional<double> OpDaily::GetRecDouble(RecordIndex index, FieldIndex field) const {
  return IsAction(field) ? ReadAction(index, field) : ReadAdjusted(index, field, PriceTypeScale(GetPriceType(field)));
}

OptionalText OpDaily::GetRecString(RecordIndex index, FieldIndex field) const {
  if (!IsAction(field)) return OpSeriesBase::GetRecString(index, field);
  // Both numbers are needed for the text; 3 and 2 read "3 for 2".
  if (!action_numerator_.Has(index) || !action_denominator_.Has(index)) return std::nullopt;
  return FormatSignificant(action_numerator_[index]) + " for " + FormatSignificant(action_denominator_[index]);
}

std::optional<ESummary> OpDaily::GetSummary(RecordIndex index) const {
  // Today has no summary even if the history holds a row for it, as its values come from the
  // snapshot.
  const std::optional<HistoryRow> source = index != today_ ? SourceOf(index) : std::nullopt;
  ESArrayRow day;
  if (!source || !source->block.GetRow(source->row, day)) return std::nullopt;
  return ESummary{std::move(day.slots), day.day, day.flags, day.price_type};
}

PriceType OpDaily::GetPriceType(FieldIndex field) const {
  // Prices are reported in 256ths until a type has been settled.
  return IsQuantity(field) ? kPriceTypeThousands : price_type_.value_or(kPriceType256ths);
}

FieldIndex OpDaily::GetFieldIx(std::string_view name) const {
  const auto found = std::ranges::find_if(kNames, [&](std::string_view each) { return EqualsIgnoreCase(each, name); });
  // The position in kNames is the field number, so the names must keep the order of the enum.
  return found != kNames.end() ? static_cast<FieldIndex>(found - kNames.begin()) : kNoField;
}

OptionalText OpDaily::GetFieldTitle(FieldIndex field) const {
  return Exists(field) ? OptionalText(kNames[field]) : std::nullopt;
}

}  // namespace velmora
