#include "operators/data/traces/op_intraday.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "client/client_core.h"
#include "operators/data/traces/op_traces.h"
#include "operators/framework/field_reader.h"
#include "operators/framework/op_input.h"

namespace velmora {
namespace {

// How many bars ahead of a request are built with it.
constexpr RecordIndex kBuildMargin = 500;

template <typename T>
void LowerTo(std::optional<T>& lowest, T value) {
  lowest = std::min(value, lowest.value_or(value));
}

}  // namespace

bool OpIntraday::Init() {
  if (!symbol_.Resolve()) return false;
  symbol_.FillSchedule(mutable_request().interval);
  const TraceScope scope(request(), ETime(client().GetServerETime()));
  if (!scope.live || scope.filtered()) own_parameters_ = request().parameters_id;
  return true;
}

std::weak_ordering OpIntraday::Compare(const OpBase& other) const {
  const auto key = [](const OpIntraday& op) {
    const BarInterval& interval = op.request().interval;
    return std::tuple(op.symbol_.index(), interval.length, interval.schedule, interval.sessions, !op.symbol_.delayed(),
                      op.own_parameters_);
  };
  return key(*this) <=> key(Peer(*this, other));
}

bool OpIntraday::Start() {
  if (!bars_.AddFields(fields()) || !axis_.Open(request().As(OpType::kSessionInfo))) return false;
  if (const auto text = client().symbols().FormatSymbol(symbol_.index())) {
    corp_acts_id_ = client().corp_acts().FindSymbol(*text);
  }
  trades_ = OpenInput(request().As(OpType::kTraces));
  return trades_ && trades_->FindField(block_, "RTOpTrade") && trades_->FindField(update_type_, "UpdateType") &&
         trades_->FindField(time_z_, "TimeZ");
}

Linger OpIntraday::GetLinger() const { return {client().options().intraday_linger.Get(), /*ends_on_disconnect=*/true}; }

bool OpIntraday::IsRequestPending() const { return trades_ && trades_->IsRequestPending(); }

RangeResult OpIntraday::UpdateRange(RecordRange range) {
  const TimeSpan span{GetETime(range.first, WhichTime::kOpen).value_or(ETime()),
                      GetETime(range.last, WhichTime::kClose).value_or(ETime())};
  fields().Resize(range);
  LowerTo(build_floor_, range.first - kBuildMargin);
  LowerTo(earliest_time_, span.from);
  const bool had_trades = !trades_->series().loaded().empty();
  Build();

  trades_->RequestUpdate(span);
  if (IsRequestPending()) return had_trades ? RangeResult::kPartlyServed : RangeResult::kStarted;
  NotifyRequestDone();
  return RangeResult::kServed;
}

void OpIntraday::Recalc(OpInput& /*input*/, RecordRange changed) {
  if (built_) {
    const std::optional<uint8_t> update = update_type_.At(changed.last);
    const bool meets_built = !changed.Overlap({built_->begin.record, built_->end.record}).empty();
    if (update == OpTraces::kReplaced || (update != OpTraces::kAppendedLive && meets_built)) ForgetBars();
    // History below a stray trade that stopped the build goes on from it.
    if (update != OpTraces::kAppendedLive && built_ && IsStray(built_->begin)) stopped_at_floor_.reset();
  }
  Build();
}

// A trade just before `place` that is older than the records below its own: it has no place in the series, and
// must not keep the history there out of the bars.
bool OpIntraday::IsStray(Position place) const {
  if (place.row == 0 || place.record <= trades_->series().loaded().first) return false;
  const ETime below = time_z_.At(place.record - 1).value_or(ETime());
  return ETime(TradeAt({place.record, place.row - 1}).Time * ETime::kMinute) < below;
}

void OpIntraday::Build() {
  const RecordRange records = trades_->series().loaded();
  if (records.empty()) return;
  if (!built_) {
    const Position end{records.last, RowsOf(records.last)};
    built_ = Stretch{end, end};
  }
  const RecordIndex newest_record = built_->end.record;
  BuildBackward();
  const bool has_history = !touched_.empty() || newest_record < records.last;
  BuildForward();

  // What was built in whole numbers must be built again in the finer type.
  if (std::exchange(price_type_changed_, false)) {
    ForgetBars();
    return Build();
  }
  if (touched_.empty()) return;
  // Before anyone hears of the bars, so that those reading them find the later ones gone.
  if (std::exchange(forgotten_, false)) DropEmptyNewestBars();
  if (touched_.empty()) return;
  if (has_history && corp_acts_id_ != 0) {
    // A day may begin between this history and the newer bars.
    if (!loaded().empty() && touched_.last < loaded().first) touched_.Include(loaded().first);
    MarkCorpActions({touched_.first, touched_.last - 1});
  }
  NotifyRangeAdded(std::exchange(touched_, {}));
}

void OpIntraday::ForgetBars() {
  if (!loaded().empty()) touched_.Include(loaded());
  fields().ClearRange(touched_);
  built_.reset();
  stopped_at_floor_.reset();
  bar_ = {};
  forgotten_ = true;
}

// Bars built anew may end earlier than before: the trades of the later ones are gone. Those built beyond the old end
// count too.
void OpIntraday::DropEmptyNewestBars() {
  RecordRange bars = loaded();
  bars.Include(touched_);
  while (!bars.empty() && !bars_.HasTrades(bars.last)) --bars.last;
  if (bars.empty()) return;
  DropRecordsAfter(bars.last);
  touched_ = touched_.Overlap(bars);
}

void OpIntraday::BuildForward() {
  for (Position& next = built_->end;; next = {next.record + 1, 0}) {
    for (const int32_t rows = RowsOf(next.record); next.row < rows; ++next.row) {
      const TickEntry trade = TradeAt(next);
      if (!FindBar(trade, build_floor_.value_or(0)).inexact) AddTrade(trade, TradeOrder::kNewer);
    }
    if (next.record >= trades_->series().loaded().last) return;
  }
}

// Where it stops is where the next call resumes.
void OpIntraday::BuildBackward() {
  for (Position& begin = built_->begin;; begin = {begin.record - 1, RowsOf(begin.record - 1)}) {
    if (begin.row > 0 && earliest_time_ && time_z_.At(begin.record) < earliest_time_) return;
    if (begin.row > 0 && stopped_at_floor_ == build_floor_.value_or(0)) return;
    for (; begin.row > 0; --begin.row) {
      const TickEntry trade = TradeAt({begin.record, begin.row - 1});
      // Below the floor the axis is not searched: a trade dated decades back would stretch it over all of them.
      const TimeIndex bar = FindBar(trade, build_floor_.value_or(0));
      if (bar.index < build_floor_.value_or(0)) {
        if (IsStray(begin)) continue;
        stopped_at_floor_ = build_floor_.value_or(0);
        return;
      }
      if (!bar.inexact) AddTrade(trade, TradeOrder::kOlder);
    }
    if (begin.record <= trades_->series().loaded().first) return;
  }
}

// Inexact for a trade outside the sessions, without a time, more than a day ahead of the server, or before bar
// `lowest`; otherwise `bar_` is its bar.
TimeIndex OpIntraday::FindBar(const TickEntry& trade, RecordIndex lowest) {
  const ETime time(trade.Time * ETime::kMinute);
  if (bar_.Holds(time)) return {bar_.index, false};
  // A search for it would stretch the axis over two centuries.
  if (time == ETime()) return {kMaxRecordIndex, true};
  // Nor is there a trade of a day that has not yet come, and the search would stretch the axis as far ahead.
  if (const uint64_t now = client().GetServerETime(); now != 0 && time.value() > now + ETime::kDay) {
    return {kMaxRecordIndex, true};
  }
  const TimeIndex found = axis_.FindIndex(time, lowest);
  if (found.inexact) return found;

  const ETime open = GetETime(found.index, WhichTime::kOpen).value_or(time);
  bar_ = {found.index, open, GetETime(found.index, WhichTime::kClose).value_or(time)};
  if (corp_acts_id_ != 0) bar_.adjustment = client().corp_acts().GetAdjustFactor(corp_acts_id_, open.value());
  return found;
}

void OpIntraday::AddTrade(const TickEntry& trade, TradeOrder order) {
  if (trade.PriceType == kPriceTypeNone) return;
  if (bars_.price_type() == kPriceTypeInteger && trade.PriceType != kPriceTypeInteger) {
    bars_.SetPriceType(trade.PriceType);
    price_type_changed_ = !touched_.empty() || !loaded().empty();
  }
  bars_.Add(bar_.index, trade, bar_.adjustment, order);
  touched_.Include(bar_.index);
}

// An action shows on the first bar of its day's sessions.
void OpIntraday::MarkCorpActions(RecordRange bars) {
  for (const RecordIndex bar : bars) {
    const std::optional<ETime> open = GetETime(bar, WhichTime::kOpen);
    if (!open || GetETime(bar, WhichTime::kFromOpen) != ETime()) continue;
    if (const auto action = client().corp_acts().GetActionOnDay(corp_acts_id_, open->value())) {
      bars_.MarkCorpAction(bar, *action);
    }
  }
}

int32_t OpIntraday::RowsOf(RecordIndex record) const {
  const RecordBlock* const block = block_.At(record).value_or(nullptr);
  return block ? block->GetCount() : 0;
}

FieldReader OpIntraday::Reader(FieldIndex field) const {
  OpField* const values = fields().At(field);
  if (!values || bars_.IsCorpActionField(field)) return OpSeriesBase::Reader(field);
  return FieldReader(Field<int32_t>(*values, field), PriceTypeScale(values->price_type()));
}

std::optional<double> OpIntraday::GetRecDouble(RecordIndex index, FieldIndex field) const {
  if (!fields().At(field) || bars_.IsCorpActionField(field)) return OpSeriesBase::GetRecDouble(index, field);
  return Reader(field).At(index);
}

OptionalText OpIntraday::GetCorpActText(RecordIndex index, FieldIndex field) const {
  return bars_.IsCorpActionField(field) ? bars_.CorpActionText(index) : GetRecString(index, field);
}

}  // namespace velmora
