#pragma once

#include <cstdint>
#include <optional>

#include "operators/framework/op_series_base.h"
#include "operators/framework/record_range.h"
#include "operators/framework/request/op_request.h"
#include "operators/framework/sets/set_link.h"
#include "velmora/trecord_set.h"

namespace velmora {

class OpSinkAdapter;

// The inside of a TRecordSet: which records it shows, how it numbers them, and what its sink hears. Indexes are the
// operator's unless they are called the host's. Everything but SetSink needs the lock.
//
// A host's window takes in a change only as its sink is told, so that the sink finds the window it is being told of.
class RecordWindow final : public SetLink {
 public:
  // Null when memory is short. `owner` is the operator whose input the set is; null for a host's set.
  static std::unique_ptr<TRecordSet> OpenSet(OpSeriesBase& series, const TimeRange& range, AutoUpdate mode,
                                             const OpBase* owner);

  // These are the methods of TRecordSet. They need the operator to be there.
  RangeResult Init(int32_t n, ETime etime0);
  RangeResult SetNRecs(int32_t n, bool from_end);
  void Scroll(int32_t n, bool request);

  AutoUpdate mode() const { return mode_; }
  void set_mode(AutoUpdate mode) { mode_ = mode; }
  bool indexing() const { return indexing_; }
  void SetIndexingMode(bool on);
  ITRecSetSink* sink() const { return sink_; }
  void SetSink(ITRecSetSink* sink);
  // The sink of an operator's input, which also hears when the input's newest records go.
  void ReportTo(OpSinkAdapter& adapter);

  OpSeriesBase& series() const { return static_cast<OpSeriesBase&>(*op()); }
  ETime etime0() const { return range_.etime0; }
  RecordRange records() const { return has_records_ ? window_ : RecordRange{}; }
  // As much of `range` as the operator may be asked about.
  RecordRange WithinReach(RecordRange range) const { return series().WithinReach(range, home_); }

  int32_t ToHostIndex(RecordIndex index) const { return ClampIndex(index) - index_base_; }
  RecordIndex FromHostIndex(int32_t index) const { return ClampIndex(int64_t{index} + index_base_); }

  // From the operator.
  void OnRangeChanged(RecordRange changed, Audience audience);
  void TrimFront(RecordIndex index);
  void TrimBack(RecordIndex index);
  void NotifyComplete();

 private:
  struct Notice {
    enum class Kind : uint8_t { kChange, kSpanChange, kTrim, kComplete };

    Kind kind;
    RecordRange range;  // What changed, or what a trim leaves.
  };

  RecordWindow(TRecordSet& set, OpSeriesBase& series, const TimeRange& range, AutoUpdate mode, const OpBase* owner);

  void Listen(ITRecSetSink* sink, OpSinkAdapter* adapter);
  bool Spans() const { return mode_ == AutoUpdate::kSpan || mode_ == AutoUpdate::kSpanFixedBase; }
  bool StopsAtEnd() const;
  // The record of the end, which the operator may have to search for: ask once for each placing of the window.
  RecordIndex FindEnd();
  // No further than the last record that the window may show. An empty window stays empty.
  RecordIndex Bounded(int64_t last) const;
  void MoveTo(RecordRange window);
  int32_t Shift(int64_t distance);

  void Hear(Notice notice);
  bool DeliverNext() override;
  void Apply(Notice notice);
  void Span(RecordRange changed);
  void Follow(RecordRange changed);
  void Trim(RecordRange kept);
  void ReportChange(RecordRange changed);
  void TellSink(ITRecSetSink::Kind kind, int32_t a, int32_t b);

  TRecordSet* const set_;
  ITRecSetSink* sink_ = nullptr;
  OpSinkAdapter* adapter_ = nullptr;  // The sink, when it is an operator's.
  TimeRange range_;
  AutoUpdate mode_;
  bool indexing_ = false;
  bool has_records_ = false;
  RecordRange window_{0, 0};  // It keeps a place even while it has no records.
  RecordRange home_{0, 0};    // From the record of the anchor time to that of the end time.
  // The last record that the window may show: that of the end, when a request of days or longer names its end. Its
  // operator may be shared with live requests, and go on to the present.
  RecordIndex last_shown_ = kMaxRecordIndex;
  RecordIndex anchor_index_ = 0;
  RecordIndex index_base_ = 0;
  int32_t scroll_count_ = 0;  // How far the host has scrolled since the window was placed.
  Mailbox<Notice> mailbox_;
};

}  // namespace velmora
