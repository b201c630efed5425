#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "foundation/byte_reader.h"
#include "operators/data/history_parts.h"
#include "operators/data/traces/trace_scope.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/operator_symbol.h"
#include "records/record_block.h"

namespace velmora {

// The time and sales of one symbol, for OpIntraday and OpBAS. Each record is a block of ticks ("RTOpTrade") from
// "TimeA" to "TimeZ": one chunk of the server's history. The newest grows with every real-time tick.
//
// op_traces.cpp asks and takes live ticks; op_traces_history.cpp turns replies into records.
class OpTraces final : public OpSeriesBase {
 public:
  // What last wrote a record: the values of "UpdateType".
  enum UpdateType : uint8_t { kReplaced = 0, kAppendedLive = 1, kLoaded = 255 };

  using OpSeriesBase::OpSeriesBase;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override;
  bool Start() override;

  void OnLoggedOn(bool user_changed) override;
  void OnStreamRepaired() override;
  void OnDisconnected() override;
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;
  void OnRealtimeTick(const TickEntry& tick) override;
  void CheckIdle(uint32_t now) override;
  Linger GetLinger() const override;
  void OnReleased() override;
  bool IsRequestPending() const override { return request_.pending(); }

  OptionalText GetTitle() const override;
  OptionalText FormatSymbolAndGranularity() const;

  // Record 0 also stands for the anchor time.
  TimeIndex GetIndex(ETime time) const override;
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override;

 private:
  struct TraceChunk {
    std::unique_ptr<RecordBlock> block;
    ETime first_time;
    ETime last_time;
    bool opens_reply = false;  // The first part of its reply that brings a block.
  };

  struct Missing {
    TimeSpan span;
    bool extends = false;  // It follows the records held.
  };

  // History is loaded by time only.
  RangeResult UpdateRange(RecordRange /*range*/) override { return RangeResult::kStarted; }
  RangeResult UpdateSpan(TimeSpan span) override;

  uint16_t ChooseGranularity() const;
  std::unique_ptr<RecordBlock> NewBlock() const;

  std::optional<Missing> MissingPartOf(TimeSpan span) const;
  bool Ask(Missing missing);
  void ContinueWith(std::optional<TimeSpan> wanted);
  // Asks again for all from `from` on.
  void Rerequest(ETime from);
  ETime StartOfRecordAt(ETime time) const;
  void OnChangeNotice(ByteReader in);

  bool OnHistory(ByteReader in);
  std::optional<TraceChunk> ReadChunk(const HistoryPart& part) const;
  void OnHistoryEnd();
  void CloseBatch();
  void FlushPending();
  bool BatchPrecedesRecords() const;
  bool BatchFollowsRecords() const;
  void PlaceFirstBatch();
  void PlaceOlderBatch();
  void ReplaceWithBatch();
  bool EndsTheSeries(RecordIndex newest, ETime batch_end) const;
  RecordRange StoreBatch(RecordIndex oldest, UpdateType type);
  void AddMsgData(RecordIndex index, TraceChunk chunk, UpdateType type);
  void CarryOverLiveTicks();
  void DropRecordsAbove(RecordIndex index);
  void ClearQueue();

  // The early block has no "TimeA"; its first tick stands in.
  ETime TimeA(RecordIndex index) const;
  ETime TimeZ(RecordIndex index) const { return time_z_.At(index).value_or(ETime()); }

  OperatorSymbol symbol_{*this};
  std::optional<TraceScope> scope_;
  uint16_t granularity_ = 0;  // Minutes per bucket of trades; 0 for all ticks.

  PendingRequest request_;
  bool request_reached_server_ = false;  // On the present connection.
  std::optional<ETime> earliest_change_;
  RepairAsk repair_;

  EVector<TraceChunk> queue_;  // Received but not yet placed, newest first.
  HistoryBatchTimer batch_timer_;
  bool early_block_ = false;   // Record 0 was made by a tick that came ahead of all history.
  bool answered_ = false;      // A reply has ended.
  bool reply_opened_ = false;  // The reply that is coming in has brought a block.
  // The live ticks that the history does not have: those since the newest queued chunk, or ahead of the first reply.
  EVector<TickEntry> ticks_ahead_;

  EMap<RecordIndex, std::unique_ptr<RecordBlock>> blocks_;  // Owns what `block_` points at.
  Field<uint8_t> update_type_;
  Field<uint32_t> update_index_;
  Field<RecordBlock*> block_;
  Field<ETime> time_a_;
  Field<ETime> time_z_;
};

}  // namespace velmora
