// How OpTraces turns the server's replies into records. A reply brings one block a chunk, newest first. Chunks are
// placed in batches, so that readers compute once a batch.
#include <algorithm>
#include <utility>

#include "client/client_core.h"
#include "client/realtime/price_conversion.h"
#include "operators/data/traces/op_traces.h"
#include "platform/clock.h"
#include "records/minute_trade_block.h"
#include "records/tick_block.h"

namespace velmora {
namespace {

void CutToTwoDecimals(RecordBlock& block) {
  if (block.GetKind() == BlockKind::kTicks) {
    ConvertTickBlockPriceType(static_cast<TickBlock&>(block), kPriceType4Decimals, kPriceType2Decimals);
  } else {
    ConvertTradeBlockPriceType(static_cast<MinuteTradeBlock&>(block), kPriceType4Decimals, kPriceType2Decimals);
  }
}

}  // namespace

// True for the first chunk subscribes the operator.
bool OpTraces::OnHistory(ByteReader in) {
  const std::optional<HistoryPart> part = ParseHistoryPart(in);
  if (part && part->ends_reply) {
    OnHistoryEnd();
    return scope_->live;
  }
  auto chunk = part ? ReadChunk(*part) : std::nullopt;
  if (chunk && !(part->HasNoTimes() && chunk->block->GetCount() == 0)) {
    chunk->opens_reply = !std::exchange(reply_opened_, true);
    queue_.push_back(std::move(*chunk));
    if (batch_timer_.OnPartQueued(Clock::Now())) FlushPending();
  }
  return scope_->live;
}

// The part's count of entries is not used: the block knows better.
std::optional<OpTraces::TraceChunk> OpTraces::ReadChunk(const HistoryPart& part) const {
  TraceChunk chunk{NewBlock(), part.first_time, part.last_time};
  ByteReader archive(part.archive);
  if (!chunk.block || !chunk.block->Read(archive)) return std::nullopt;
  if (granularity_ != 0) static_cast<MinuteTradeBlock&>(*chunk.block).SetTimes(chunk.first_time, chunk.last_time);
  return chunk;
}

void OpTraces::OnHistoryEnd() {
  // Placing the batch may start a request, which this reply does not answer.
  const bool answers_request = request_.CountReplyEnd();
  answered_ = true;
  reply_opened_ = false;
  CloseBatch();
  if (answers_request) ContinueWith(request_.Finish());
}

void OpTraces::CloseBatch() {
  batch_timer_.Stop();
  FlushPending();
  // Any later reply has the ticks that have come so far.
  ClearQueue();
}

void OpTraces::FlushPending() {
  if (queue_.empty()) return;
  if (loaded().empty() || early_block_) {
    PlaceFirstBatch();
  } else if (BatchPrecedesRecords()) {
    PlaceOlderBatch();
  } else if (BatchFollowsRecords()) {
    NotifyRangeAdded(StoreBatch(loaded().last + 1, kLoaded), Audience::kSpanningSetsOnly);
  } else {
    ReplaceWithBatch();
  }
}

bool OpTraces::BatchPrecedesRecords() const {
  const TraceChunk& newest = queue_.front();
  // A live series of one record always asks up to the present, so the reply opens with that record's ticks.
  const bool holds_first = scope_->live && loaded().size() == 1 && newest.opens_reply;
  return holds_first ? newest.last_time < TimeA(loaded().first) : newest.last_time <= TimeA(loaded().first);
}

bool OpTraces::BatchFollowsRecords() const {
  const ETime start = queue_.back().first_time;
  return !scope_->live && start >= TimeZ(loaded().last) && start != TimeA(loaded().last);
}

void OpTraces::PlaceFirstBatch() {
  early_block_ = false;
  CarryOverLiveTicks();
  NotifyRangeAdded(StoreBatch(1 - static_cast<RecordIndex>(queue_.size()), kLoaded));
}

void OpTraces::PlaceOlderBatch() {
  // A block of a single moment that comes again seems to lie before itself.
  const ETime moment = TimeA(loaded().first);
  const bool repeats_first = queue_.front().first_time == moment && TimeZ(loaded().first) == moment;
  const RecordIndex end = repeats_first ? loaded().first + 1 : loaded().first;
  NotifyRangeAdded(StoreBatch(end - static_cast<RecordIndex>(queue_.size()), kLoaded));
}

void OpTraces::ReplaceWithBatch() {
  const RecordRange before = loaded();
  const TimeSpan batch{queue_.back().first_time, queue_.front().last_time};
  RecordIndex oldest = before.last;
  while (oldest > before.first && TimeA(oldest) != batch.from) --oldest;
  const TimeSpan overwritten{TimeA(oldest), batch.from};

  const RecordIndex newest = oldest + static_cast<RecordIndex>(queue_.size()) - 1;
  const bool ends_the_series = EndsTheSeries(newest, batch.to);
  if (ends_the_series) CarryOverLiveTicks();
  const RecordRange stored = StoreBatch(oldest, kReplaced);
  if (ends_the_series && newest < before.last) DropRecordsAbove(newest);
  NotifyRangeAdded(stored, newest > before.last ? Audience::kSpanningSetsOnly : Audience::kAllSets);
  if (overwritten.from < overwritten.to) RequestUpdate(overwritten);
}

// The records above `newest` are then stale. A live series' newest record is live, and only the newest part of a
// reply that reaches its start can take its place: counting the chunks of a reply proves nothing.
bool OpTraces::EndsTheSeries(RecordIndex newest, ETime batch_end) const {
  const RecordIndex last = loaded().last;
  if (scope_->live) return queue_.front().opens_reply && batch_end >= TimeA(last);
  return newest >= last || batch_end > TimeA(newest + 1);
}

void OpTraces::CarryOverLiveTicks() {
  TraceChunk& newest = queue_.front();
  for (const TickEntry& tick : ticks_ahead_) {
    const int32_t row = newest.block->Append(tick);
    if (row != RecordBlock::kNoRow) newest.last_time = std::max(newest.last_time, newest.block->GetTime(row));
  }
}

RecordRange OpTraces::StoreBatch(RecordIndex oldest, UpdateType type) {
  const RecordRange stored{oldest, oldest + static_cast<RecordIndex>(queue_.size()) - 1};
  RecordIndex index = stored.last;
  for (TraceChunk& chunk : std::exchange(queue_, {})) AddMsgData(index--, std::move(chunk), type);
  ClearQueue();
  return stored;
}

void OpTraces::AddMsgData(RecordIndex index, TraceChunk chunk, UpdateType type) {
  if (client().options().Convert4DigitFractionalPricesTo2()) CutToTwoDecimals(*chunk.block);
  const auto& block = blocks_[index] = std::move(chunk.block);
  block_.Store(index, block.get());
  time_a_.Store(index, chunk.first_time);
  time_z_.Store(index, chunk.last_time);
  update_type_.Store(index, type);
  update_index_.Store(index, static_cast<uint32_t>(block->GetCount() - 1));
}

void OpTraces::DropRecordsAbove(RecordIndex index) {
  fields().ClearRange({index + 1, loaded().last});
  blocks_.erase(blocks_.upper_bound(index), blocks_.end());
  TrimBack(index);
}

void OpTraces::ClearQueue() {
  queue_ = EVector<TraceChunk>();
  ticks_ahead_ = EVector<TickEntry>();
}

}  // namespace velmora
