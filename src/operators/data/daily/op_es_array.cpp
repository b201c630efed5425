/*
 * Loads the daily history of a symbol as blocks of days and keeps them as records that run without
 * a break in index up to the newest. A span that reaches back before the oldest record is asked
 * for by UpdateSpan, and the parts of the reply gather in a batch that ProcessBatch places and
 * stores. Change notices and stream repairs only note the earliest time affected; CheckIdle later
 * turns that note into one refresh up to the present. Blocks are owned by a map beside the fields,
 * so the two must be changed together.
 */
#include "operators/data/daily/op_es_array.h"

#include <algorithm>
#include <utility>

#include "client/client_core.h"
#include "platform/clock.h"

namespace velmora {
namespace {

// As the end of a span, the zero time means that the request has no upper limit.
constexpr ETime kThePresent{};

}  // namespace

std::weak_ordering OpESArray::Compare(const OpBase& other) const {
  return symbol_.index() <=> Peer(*this, other).symbol_.index();
}

bool OpESArray::Start() {
  return fields().Add(update_type_, "UpdateType", kUpdateField) &&
         fields().Add(update_index_, "UpdateIndex", kUpdateField) && fields().Add(es_array_, "ESArray") &&
         fields().Add(time_a_, "TimeA") && fields().Add(time_z_, "TimeZ");
}

void OpESArray::OnLoggedOn(bool /*user_changed*/) {
  // A request that was never sent on a connection gets no reply, so it is given up here and its
  // span asked for anew. The zero time then makes RefreshFrom start at the oldest record.
  if (request_.pending() && !request_reached_server_) ContinueWith(request_.Abandon());
  RefreshFrom(ETime());
}

void OpESArray::OnDisconnected() {
  // With this cleared, a request still pending at the next logon counts as unsent. The
  // half-received batch goes too, but the stored records stay.
  request_reached_server_ = false;
  request_.ForgetDueReplies();
  ForgetReply();
}

// All the days held are asked for again, as after a logon.
void OpESArray::OnStreamRepaired() {
  repair_.OnRepaired();
  // The zero time is the lowest there is, so a notice that comes before the tick cannot narrow the
  // refresh.
  changed_from_ = ETime();
  client().QueueOperatorTick(tag());
}

void OpESArray::CheckIdle(uint32_t /*now*/) {
  const bool holds_nothing = loaded().empty() && !lingering();
  if (const auto wanted = repair_.TakeDue(holds_nothing, request_.pending())) RequestUpdate(*wanted);
  // The note is taken out before it is served, so one notice causes one refresh. With no records
  // loaded, RefreshFrom does nothing and the note is simply dropped.
  if (const auto time = std::exchange(changed_from_, std::nullopt)) RefreshFrom(*time);
}

void OpESArray::OnReleased() {
  client().subscriptions().UnsubscribeOperator(symbol_.index(), tag());
  ClearRecords();
}

RangeResult OpESArray::UpdateSpan(TimeSpan span) {
  repair_.Want(span);
  if (request_.Defer(span)) return RangeResult::kStarted;
  if (const std::optional<TimeSpan> missing = MissingPartOf(span)) {
    // The request remembers the whole span, while only the missing part is sent. If nothing is
    // missing, no request begins, yet the result is the same.
    request_.Begin(span);
    request_reached_server_ = Ask(*missing);
  }
  return RangeResult::kStarted;
}

// The records always reach up to the present, so only older days can be missing.
std::optional<TimeSpan> OpESArray::MissingPartOf(TimeSpan span) const {
  // If the oldest block starts at 1000 and days from 400 are wanted, the span is 400 to 999: the
  // end stops one short because a block includes its own start. From 1000 on, nothing is missing.
  if (loaded().empty()) return TimeSpan{span.from, kThePresent};
  const ETime oldest = TimeA(loaded().first);
  if (span.from >= std::min(oldest, TimeA(loaded().last))) return std::nullopt;
  return TimeSpan{span.from, ETime(oldest.value() - 1)};
}

void OpESArray::RefreshFrom(ETime time) {
  if (loaded().empty()) return;
  // The refresh starts at the start of a held block, not at the changed time, so that PlaceOfBatch
  // can find the record by an equal start. With blocks 100-200, 200-300 and 300-400, a change at
  // 250 asks from 200. A time after all blocks refreshes the last one.
  RecordIndex index = loaded().first;
  while (index < loaded().last && TimeZ(index) < time) ++index;
  Ask({TimeA(index), kThePresent});
}

bool OpESArray::Ask(TimeSpan span) {
  const bool sent = client().requests().SendHistoryRequest({.kind = HistoryKind::kDailyArrays,
                                                            .symbol_index = symbol_.index(),
                                                            .tag = tag(),
                                                            .from = span.from.value(),
                                                            .to = span.to.value(),
                                                            .begin_given = true});
  // Refreshes are counted as well as loads, since the ends of both kinds of reply pass through
  // CountReplyEnd. An ask that was not sent must not be counted.
  if (sent) request_.CountSent();
  return sent;
}

void OpESArray::ContinueWith(std::optional<TimeSpan> wanted) {
  if (wanted) RequestUpdate(*wanted);
  // RequestUpdate may have begun a new request, in which case its own end will give the notice.
  if (!request_.pending()) NotifyRequestDone();
}

bool OpESArray::OnDataReceive(MessageType type, std::span<const uint8_t> data) {
  if (type == MessageType::kHistory) return OnReplyPart(ByteReader(data));
  return type == MessageType::kSecondSubscriberRecord && OnChangeNotice(ByteReader(data));
}

bool OpESArray::OnChangeNotice(ByteReader in) {
  const ETime time(in.U32());
  // Of several notices before the next tick the earliest time wins. A zero time is accepted but
  // changes nothing.
  if (in.ok() && time != ETime()) changed_from_ = std::min(time, changed_from_.value_or(time));
  return in.ok();
}

bool OpESArray::OnReplyPart(ByteReader in) {
  const std::optional<HistoryPart> part = ParseHistoryPart(in);
  if (part && part->ends_reply) {
    OnReplyEnd();
    return true;
  }
  std::optional<BatchEntry> entry = part ? ReadBlock(*part) : std::nullopt;
  if (!entry) return false;
  // An empty block without times has no place among the records, yet it is a valid part and no
  // error.
  if (part->HasNoTimes() && entry->block->Count() == 0) return true;
  batch_.push_back(std::move(*entry));
  if (batch_timer_.OnPartQueued(Clock::Now())) ProcessBatch();
  return true;
}

// The part's count is the number of the update that it brings.
std::optional<OpESArray::BatchEntry> OpESArray::ReadBlock(const HistoryPart& part) {
  BatchEntry entry{std::make_unique<ESArrayBlock>(), part.first_time, part.last_time, part.count};
  ByteReader archive(part.archive);
  if (!entry.block || !entry.block->Read(archive)) return std::nullopt;
  return entry;
}

void OpESArray::OnReplyEnd() {
  // The order matters: the last batch needs the place that ForgetReply erases, and ContinueWith
  // must see the new records to work out what is still missing.
  const bool answers_request = request_.CountReplyEnd();
  if (!batch_.empty()) ProcessBatch();
  ForgetReply();
  if (answers_request) ContinueWith(request_.Finish());
}

void OpESArray::ForgetReply() {
  batch_.clear();
  batch_timer_.Stop();
  oldest_of_reply_.reset();
}

void OpESArray::ProcessBatch() {
  const RecordRange before = loaded();
  // The front of the batch is its newest block, so if that one ends by the start of the oldest
  // record, all the others do too.
  const bool older_than_all = before.empty() || batch_.front().time_z <= TimeA(before.first);
  const UpdateType type = older_than_all ? kLoadedBackward : kRefreshed;
  const RecordIndex oldest = PlaceOfBatch(type);
  const RecordRange stored{oldest, oldest + static_cast<RecordIndex>(batch_.size()) - 1};

  // Blocks arrive newest first, so the index counts down from the top of the range.
  RecordIndex index = stored.last;
  for (BatchEntry& entry : std::exchange(batch_, {})) StoreRecord(index--, std::move(entry), type);

  // Only the first batch of a refresh tells where the history ends now.
  const bool tells_end = type == kRefreshed && !oldest_of_reply_;
  oldest_of_reply_ = oldest;
  // Records above the newest block of the refresh are no longer part of the history.
  if (tells_end && stored.last < before.last) DropRecordsAbove(stored.last);
  NotifyRangeAdded(stored, tells_end && stored.last > before.last ? Audience::kSpanningSetsOnly : Audience::kAllSets);
}

// The index of its oldest block.
RecordIndex OpESArray::PlaceOfBatch(UpdateType type) const {
  const auto count = static_cast<RecordIndex>(batch_.size());
  // A first batch of 3 blocks takes records -2 to 0, which puts the newest at 0. If 4 older blocks
  // follow, they take -6 to -3.
  if (loaded().empty()) return 1 - count;
  if (type == kLoadedBackward) return loaded().first - count;
  if (oldest_of_reply_) return *oldest_of_reply_ - count;

  // The first batch of a refresh goes where the start of its oldest block matches a held record;
  // if none matches, the search ends at the oldest record.
  RecordIndex index = loaded().last;
  while (index > loaded().first && TimeA(index) != batch_.back().time_a) --index;
  return index;
}

void OpESArray::StoreRecord(RecordIndex index, BatchEntry entry, UpdateType type) {
  std::unique_ptr<ESArrayBlock>& block = blocks_[index];
  // This frees the block held before, so the pointer in the field must be replaced right after.
  block = std::move(entry.block);
  es_array_.Store(index, block.get());
  time_a_.Store(index, entry.time_a);
  time_z_.Store(index, entry.time_z);
  update_type_.Store(index, type);
  update_index_.Store(index, entry.update_number - 1);
}

void OpESArray::DropRecordsAbove(RecordIndex index) {
  // The fields are cleared first, so that no record points at a freed block.
  fields().ClearRange({index + 1, loaded().last});
  blocks_.erase(blocks_.upper_bound(index), blocks_.end());
  TrimBack(index);
}

void OpESArray::ClearRecords() {
  ForgetReply();
  fields().RemoveAllRecords();
  blocks_.clear();
}

TimeIndex OpESArray::GetIndex(ETime time) const {
  // The anchor time is record 0 whether or not anything is loaded. The flag is true where no
  // record holds the time: between blocks 100-200 and 300-400, the time 250 gives the earlier
  // block with the flag set.
  if (time == request().GetAnchorETime()) return {0, false};
  if (loaded().empty()) return {0, true};
  if (time < TimeA(loaded().first)) return {loaded().first, true};
  for (const RecordIndex index : loaded()) {
    if (time < TimeZ(index)) return time >= TimeA(index) ? TimeIndex{index, false} : TimeIndex{index - 1, true};
  }
  return {loaded().last, true};
}

std::optional<ETime> OpESArray::GetETime(RecordIndex index, WhichTime which) const {
  // Record 0 answers with the anchor time and not its own, which is why the code above reads times
  // through TimeA and TimeZ. Indexes beyond either end get the time of that end.
  if (index == 0) return request().GetAnchorETime();
  if (loaded().empty()) return std::nullopt;
  if (index < loaded().first) return time_a_.At(loaded().first);
  if (index > loaded().last) return time_z_.At(loaded().last);
  return which == WhichTime::kOpen ? time_a_.At(index) : time_z_.At(index);
}

}  // namespace velmora
