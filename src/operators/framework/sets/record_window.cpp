#include "operators/framework/sets/record_window.h"

#include <algorithm>
#include <mutex>

#include "operators/framework/op_sink_adapter.h"

namespace velmora {

std::unique_ptr<TRecordSet> RecordWindow::OpenSet(OpSeriesBase& series, const TimeRange& range, AutoUpdate mode,
                                                  const OpBase* owner) {
  std::unique_ptr<TRecordSet> set(new TRecordSet);
  if (set) set->link_ = new RecordWindow(*set, series, range, mode, owner);
  return set && set->link_ ? std::move(set) : nullptr;
}

RecordWindow::RecordWindow(TRecordSet& set, OpSeriesBase& series, const TimeRange& range, AutoUpdate mode,
                           const OpBase* owner)
    : SetLink(series, owner), set_(&set), range_(range), mode_(mode) {}

RangeResult RecordWindow::Init(int32_t n, ETime etime0) {
  Activate();
  if (etime0 != ETime()) range_.etime0 = etime0;
  anchor_index_ = ClampIndex(series().GetIndex(range_.etime0).index);
  home_ = {anchor_index_, anchor_index_};
  if (!Spans()) {
    index_base_ = anchor_index_;
    has_records_ = false;
    return SetNRecs(n, /*from_end=*/true);
  }
  // A spanning window is not placed at the end, so only a window that the end stops needs to know its record.
  if (StopsAtEnd()) FindEnd();
  has_records_ = !series().loaded().empty();
  window_ = has_records_ ? series().loaded() : RecordRange{0, 0};
  window_.last = std::min(window_.last, last_shown_);
  has_records_ = has_records_ && !window_.empty();
  index_base_ = indexing_ ? window_.first : 0;
  return RangeResult::kStarted;
}

RangeResult RecordWindow::SetNRecs(int32_t n, bool from_end) {
  if (!has_records_) {
    const RecordIndex end = FindEnd();
    window_ = {end, end};
    scroll_count_ = 0;
  }
  const int64_t span = int64_t{std::max(n, 0)} - 1;
  MoveTo(from_end ? RecordRange{ClampIndex(window_.last - span), window_.last}
                  : RecordRange{window_.first, Bounded(window_.first + span)});
  has_records_ = !window_.empty();
  return series().RequestRange(WithinReach(window_));
}

void RecordWindow::Scroll(int32_t n, bool request) {
  scroll_count_ = ClampIndex(int64_t{scroll_count_} + Shift(n));
  if (request && has_records_) series().RequestRange(WithinReach(window_));
}

void RecordWindow::SetIndexingMode(bool on) {
  indexing_ = on;
  index_base_ = on ? window_.first : anchor_index_;
}

void RecordWindow::SetSink(ITRecSetSink* sink) { Listen(sink, nullptr); }

void RecordWindow::ReportTo(OpSinkAdapter& adapter) { Listen(&adapter, &adapter); }

void RecordWindow::Listen(ITRecSetSink* sink, OpSinkAdapter* adapter) {
  const std::lock_guard guard(lock());
  const Pin pin(*this);
  sink_ = sink;
  adapter_ = adapter;
  AwaitSink();
}

bool RecordWindow::StopsAtEnd() const {
  return range_.end_given && series().request().interval.length >= BarInterval::kDaily;
}

RecordIndex RecordWindow::FindEnd() {
  const RecordIndex end = ClampIndex(series().GetIndex(range_.end).index);
  home_.Include(end);
  if (StopsAtEnd()) last_shown_ = end;
  return end;
}

RecordIndex RecordWindow::Bounded(int64_t last) const { return ClampIndex(std::min<int64_t>(last, last_shown_)); }

void RecordWindow::MoveTo(RecordRange window) {
  window_ = window;
  if (indexing_) index_base_ = window_.first;
}

// Returns how far the window went: it stops at the ends of the indexes, and forward at the last record it may show.
int32_t RecordWindow::Shift(int64_t distance) {
  const RecordIndex leading_end = distance < 0 ? window_.first : window_.last;
  const RecordIndex reached =
      distance < 0 ? ClampIndex(leading_end + distance) : std::max(Bounded(leading_end + distance), leading_end);
  const int32_t shift = reached - leading_end;
  MoveTo({ClampIndex(int64_t{window_.first} + shift), ClampIndex(int64_t{window_.last} + shift)});
  return shift;
}

void RecordWindow::OnRangeChanged(RecordRange changed, Audience audience) {
  if (active()) Hear({audience == Audience::kAllSets ? Notice::Kind::kChange : Notice::Kind::kSpanChange, changed});
}

void RecordWindow::TrimFront(RecordIndex index) {
  if (active()) Hear({Notice::Kind::kTrim, {index, kMaxRecordIndex}});
}

void RecordWindow::TrimBack(RecordIndex index) {
  if (active()) Hear({Notice::Kind::kTrim, {-kMaxRecordIndex, index}});
}

void RecordWindow::NotifyComplete() {
  if (sink_) Hear({Notice::Kind::kComplete, {}});
}

void RecordWindow::Hear(Notice notice) {
  if (is_input()) return Apply(notice);
  DeliverLater();
  mailbox_.Put(notice);
}

bool RecordWindow::DeliverNext() {
  const std::optional<Notice> notice = mailbox_.Take();
  if (notice) Apply(*notice);
  return notice.has_value();
}

void RecordWindow::Apply(Notice notice) {
  switch (notice.kind) {
    case Notice::Kind::kChange:
      return Spans() ? Span(notice.range) : Follow(notice.range);
    case Notice::Kind::kSpanChange:
      if (Spans()) Span(notice.range);
      return;
    case Notice::Kind::kTrim:
      return Trim(notice.range);
    case Notice::Kind::kComplete:
      return TellSink(ITRecSetSink::kComplete, 0, 0);
  }
}

// A window that had no records widens from its place, record 0, all the same.
void RecordWindow::Span(RecordRange changed) {
  window_ = {std::min(window_.first, changed.first), std::max(window_.last, std::min(changed.last, last_shown_))};
  if (mode_ == AutoUpdate::kSpan) MoveTo(window_);
  ReportChange(changed.Overlap({-kMaxRecordIndex, last_shown_}));
}

void RecordWindow::Follow(RecordRange changed) {
  if (changed.last < window_.first) return;
  if (mode_ == AutoUpdate::kFollow) {
    const int64_t behind = int64_t{changed.last} + scroll_count_ - window_.last;
    if (scroll_count_ >= 0 && behind > 0) {
      const int32_t shift = Shift(behind);
      if (shift != 0) TellSink(ITRecSetSink::kScrolled, shift, 0);
    }
  } else if (mode_ == AutoUpdate::kGrow) {
    window_.last = std::max(window_.last, Bounded(changed.last));
  } else if (changed.first > window_.last) {
    if (mode_ == AutoUpdate::kFixed) return;
    changed.first = window_.last;
  }
  // Deliberately reported even when nothing is left: that is how a window scrolled back hears of newer records.
  ReportChange(changed.Overlap(window_));
}

void RecordWindow::Trim(RecordRange kept) {
  const bool loses_newest = has_records_ && window_.last > kept.last;
  window_ = window_.Overlap(kept);
  has_records_ = has_records_ && !window_.empty();
  if (loses_newest && adapter_ && !closed() && OwnerListens()) adapter_->OnTrimmedBack(kept.last);
}

void RecordWindow::ReportChange(RecordRange changed) {
  has_records_ = !window_.empty();
  TellSink(ITRecSetSink::kChanged, ToHostIndex(changed.first), ToHostIndex(changed.last));
}

void RecordWindow::TellSink(ITRecSetSink::Kind kind, int32_t a, int32_t b) {
  if (!sink_ || closed()) return;
  const auto call = [=, sink = sink_, set = set_] { sink->OnNotify(set, kind, a, b); };
  if (!is_input()) {
    lock().WithoutLock([&] { CallHost(call); });
  } else if (OwnerListens()) {
    call();
  }
}

}  // namespace velmora
