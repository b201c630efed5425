/*
 * Collects the trades or ticks of one symbol into blocks, one per record, from history requests
 * and from live ticks. UpdateSpan asks for the part of a wanted span that is not held, and
 * ContinueWith takes up a span that had to wait. Live ticks go onto the newest block. Change
 * notices and stream repairs are only noted when they come, and CheckIdle later sends the requests
 * for them. A break in the connection leaves a request pending, and OnLoggedOn asks again.
 */
#include "operators/data/traces/op_traces.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "client/client_core.h"
#include "client/reference/mkt_hours_schedule.h"
#include "records/minute_trade_block.h"
#include "records/tick_block.h"

namespace velmora {
namespace {

// As the end of a span, no end at all. It equals an unset ETime, which Ask also meets as a missing
// beginning.
constexpr ETime kThePresent{};

constexpr ETime Before(ETime time) { return ETime(time.value() - 1); }
constexpr ETime After(ETime time) { return ETime(time.value() + 1); }

}  // namespace

bool OpTraces::Init() {
  if (!symbol_.Resolve()) return false;
  granularity_ = ChooseGranularity();
  scope_.emplace(request(), ETime(client().GetServerETime()));
  return true;
}

// The longest bucket that never straddles two bars.
uint16_t OpTraces::ChooseGranularity() const {
  const BarInterval& interval = request().interval;
  if (interval.length == 0) return 0;
  const auto minutes = static_cast<uint16_t>(interval.length / ETime::kMinute);
  if (client().IsFastNetwork() || minutes % 5 != 0) return 1;

  MktHoursSchedule schedule;
  schedule.Load(client().market_hours(), interval, 0);
  // For 90-minute bars 60 is passed over, as 90 % 60 is 30, and 30 is taken if the sessions fit
  // it; otherwise 15 is tried, and 5 is what remains.
  for (const uint16_t bucket : {60, 30, 15}) {
    if (minutes % bucket == 0 && schedule.SessionsAlignedTo(bucket)) return bucket;
  }
  return 5;
}

std::weak_ordering OpTraces::Compare(const OpBase& other) const {
  const auto key = [](const OpTraces& op) {
    return std::tuple(op.request().parameters_id, op.symbol_.index(), op.granularity_, !op.symbol_.delayed(),
                      op.scope_->live);
  };
  return key(*this) <=> key(Peer(*this, other));
}

bool OpTraces::Start() {
  return fields().Add(update_type_, "UpdateType", kUpdateField) &&
         fields().Add(update_index_, "UpdateIndex", kUpdateField) && fields().Add(block_, "RTOpTrade") &&
         fields().Add(time_a_, "TimeA") && fields().Add(time_z_, "TimeZ");
}

std::unique_ptr<RecordBlock> OpTraces::NewBlock() const {
  if (granularity_ == 0) return std::make_unique<TickBlock>();
  return std::make_unique<MinuteTradeBlock>();
}

RangeResult OpTraces::UpdateSpan(TimeSpan span) {
  repair_.Want(span);
  const auto missing = request_.Defer(span) ? std::nullopt : MissingPartOf(span);
  if (missing) {
    request_.Begin(span);
    request_reached_server_ = Ask(*missing);
  }
  return RangeResult::kStarted;
}

std::optional<OpTraces::Missing> OpTraces::MissingPartOf(TimeSpan span) const {
  const TimeRange& range = request().range;
  if (loaded().empty()) {
    if (range.begin_given) return Missing{{ETime(range.begin), range.end}};
    return Missing{{span.from, scope_->live ? kThePresent : range.end}};
  }
  // The early block was begun by a live tick and not by history, so the span is asked for up to
  // the present, over that block too.
  if (early_block_) return Missing{{span.from, kThePresent}};

  const ETime oldest = TimeA(loaded().first);
  const ETime newest = TimeZ(loaded().last);
  // With several blocks held from 10:00 to 12:00, a span from 9:00 asks up to just before 10:00. A
  // single live block is asked for again along with the older part.
  if (span.from < oldest)
    return Missing{{span.from, scope_->live && loaded().size() == 1 ? kThePresent : Before(oldest)}};
  if (scope_->live || (span.to != kThePresent && span.to <= newest)) return std::nullopt;
  return Missing{{After(newest), span.to == kThePresent ? After(newest) : span.to}, /*extends=*/true};
}

bool OpTraces::Ask(Missing missing) {
  const auto [from, to] = missing.span;
  const bool sent = client().requests().SendHistoryRequest(
      {.kind = granularity_ == 0 ? HistoryKind::kTicks : HistoryKind::kMinuteTrades,
       .symbol_index = symbol_.index(),
       .tag = tag(),
       .from = (from == ETime() ? to : from).value(),
       .to = to.value(),
       .interval = granularity_,
       .delayed = symbol_.delayed(),
       .filter = scope_->filtered() ? &scope_->filter : nullptr,
       .extend = missing.extends,
       .begin_given = request().range.begin_given});
  if (sent) request_.CountSent();
  return sent;
}

void OpTraces::ContinueWith(std::optional<TimeSpan> wanted) {
  if (wanted) RequestUpdate(*wanted);
  if (!request_.pending()) NotifyRequestDone();
}

// Does not go through request_.Begin, since it refreshes what is held and starts no wait of its
// own.
void OpTraces::Rerequest(ETime from) { Ask({{from, scope_->live ? kThePresent : request().range.end}}); }

void OpTraces::OnLoggedOn(bool /*user_changed*/) {
  // OnDisconnected clears the flag as well, so a request cut off by the break is taken up again
  // here just like one that was never sent.
  if (request_.pending() && !request_reached_server_) ContinueWith(request_.Abandon());
  if (!loaded().empty()) Rerequest(After(TimeA(loaded().first)));
}

// All that is held is asked for again, as if the server had changed it from the oldest block on.
void OpTraces::OnStreamRepaired() {
  repair_.OnRepaired();
  // Zero lies below every other time, so a later notice cannot raise it, and StartOfRecordAt
  // answers it with the first block.
  if (scope_->live) earliest_change_ = ETime();
  client().QueueOperatorTick(tag());
}

void OpTraces::OnDisconnected() {
  CloseBatch();
  reply_opened_ = false;
  request_reached_server_ = false;
  request_.ForgetDueReplies();
}

bool OpTraces::OnDataReceive(MessageType type, std::span<const uint8_t> data) {
  if (type == MessageType::kSubscriberRecord) OnChangeNotice(ByteReader(data));
  return type == MessageType::kHistory && OnHistory(ByteReader(data));
}

void OpTraces::OnChangeNotice(ByteReader in) {
  const ETime time(in.U32());
  // One request from the earliest change covers the later ones: notices for 10:05 and 10:02 leave
  // 10:02.
  if (in.ok() && time != ETime()) earliest_change_ = std::min(time, earliest_change_.value_or(time));
}

void OpTraces::OnRealtimeTick(const TickEntry& tick) {
  if (scope_->filtered() && !scope_->filter.Accepts(tick, TraceFilter::Rule::kExchangesElsePrice)) return;
  if (granularity_ != 0 && !tick.IsTrade()) return;

  const RecordIndex index = loaded().empty() ? 0 : loaded().last;
  if (loaded().empty()) {
    early_block_ = true;
    block_.Store(index, (blocks_[index] = NewBlock()).get());
  }
  RecordBlock* const block = block_.At(index).value_or(nullptr);
  const int32_t row = block ? block->Append(tick) : RecordBlock::kNoRow;
  if (row == RecordBlock::kNoRow) return;
  if (!queue_.empty() || (early_block_ && !answered_)) ticks_ahead_.push_back(tick);

  // Stored before the notification, in which OpIntraday::Recalc reads the update type. This one
  // lets it extend its bars with the new trade instead of building them anew.
  update_type_.Store(index, kAppendedLive);
  update_index_.Store(index, static_cast<uint32_t>(row));
  time_z_.Store(index, block->GetTime(row));
  NotifyRangeAdded({index, index});
}

void OpTraces::CheckIdle(uint32_t now) {
  const bool holds_nothing = scope_->live && loaded().empty() && !lingering();
  if (const auto wanted = repair_.TakeDue(holds_nothing, request_.pending())) RequestUpdate(*wanted);
  if (const auto time = std::exchange(earliest_change_, std::nullopt)) {
    // Nobody wants the corrected ticks, and the old ones must not be shared again.
    if (lingering()) return Release();
    if (!loaded().empty()) Rerequest(StartOfRecordAt(*time));
  }
  if (batch_timer_.IsDue(now)) FlushPending();
}

// Needs a loaded block. With blocks from 10:00 to 10:59 and 11:00 to 11:59, 11:20 gives 11:00; a
// time past them all gives the start of the newest.
ETime OpTraces::StartOfRecordAt(ETime time) const {
  RecordIndex index = loaded().first;
  while (index < loaded().last && TimeZ(index) < time) ++index;
  return TimeA(index);
}

Linger OpTraces::GetLinger() const { return {client().options().traces_linger.Get(), /*ends_on_disconnect=*/true}; }

void OpTraces::OnReleased() {
  if (scope_->live) client().subscriptions().UnsubscribeOperator(symbol_.index(), tag());
  ClearQueue();
  // The records hold bare pointers to the blocks, so they go before the blocks do.
  fields().RemoveAllRecords();
  blocks_.clear();
}

OptionalText OpTraces::GetTitle() const {
  const OptionalText name = symbol_.Title();
  if (!name) return std::nullopt;
  return *name + ", Time/Sales" + (scope_->filtered() ? " {Filtered}" : "") + (scope_->live ? "" : " {Historic}");
}

OptionalText OpTraces::FormatSymbolAndGranularity() const {
  const OptionalText symbol = symbol_.Expr({});
  return symbol && granularity_ != 0 ? *symbol + std::to_string(granularity_) : symbol;
}

ETime OpTraces::TimeA(RecordIndex index) const {
  // OnRealtimeTick stores no TimeA for an early block, so the block's own first time stands in.
  if (const auto time = time_a_.At(index)) return *time;
  const RecordBlock* const block = block_.At(index).value_or(nullptr);
  return block ? block->GetFirstTime() : ETime();
}

TimeIndex OpTraces::GetIndex(ETime time) const {
  if (time == request().GetAnchorETime()) return {0, false};
  if (loaded().empty()) return {0, true};
  RecordIndex index = loaded().first;
  while (index < loaded().last && time >= TimeZ(index)) ++index;
  // A time in the gap before a block goes to the block before it, inexactly: with one block ending
  // at 10:59 and the next starting at 11:05, 11:02 gives the earlier one.
  if (time < TimeA(index)) return {std::max(index - 1, loaded().first), true};
  return {index, time > TimeZ(index)};
}

std::optional<ETime> OpTraces::GetETime(RecordIndex index, WhichTime which) const {
  if (index == 0) return request().GetAnchorETime();
  if (loaded().empty()) return std::nullopt;
  // Outside the loaded records the nearest one answers: below them with its first time, above them
  // with its last, whichever end was asked for.
  const bool first_time = index < loaded().first || (index <= loaded().last && which == WhichTime::kOpen);
  return (first_time ? time_a_ : time_z_).At(std::clamp(index, loaded().first, loaded().last));
}

}  // namespace velmora
