#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "foundation/byte_reader.h"
#include "foundation/memory.h"
#include "operators/data/history_parts.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/operator_symbol.h"
#include "operators/framework/pending_request.h"
#include "records/es_array_block.h"

namespace velmora {

// Fetches the daily history of one symbol for OpDaily. Each record is a block of days that covers the times from
// "TimeA" up to, but not including, "TimeZ".
//
// A reply brings one block a part, newest first.
class OpESArray final : public OpSeriesBase {
 public:
  // The values of "UpdateType".
  enum UpdateType : uint8_t { kRefreshed = 0, kLoadedBackward = 255 };

  static constexpr uint32_t kLingerMs = 300'000;

  using OpSeriesBase::OpSeriesBase;

  bool Init() override { return symbol_.Resolve(); }
  std::weak_ordering Compare(const OpBase& other) const override;
  bool Start() override;

  void OnLoggedOn(bool user_changed) override;
  void OnDisconnected() override;
  void OnStreamRepaired() override;
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;
  void CheckIdle(uint32_t now) override;
  Linger GetLinger() const override { return {kLingerMs, /*ends_on_disconnect=*/true}; }
  void OnReleased() override;
  bool IsRequestPending() const override { return request_.pending(); }

  // Record 0 also stands for the anchor time.
  TimeIndex GetIndex(ETime time) const override;
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const override;
  OptionalText GetRecString(RecordIndex /*index*/, FieldIndex /*field*/) const override { return std::nullopt; }

 private:
  struct BatchEntry {
    std::unique_ptr<ESArrayBlock> block;
    ETime time_a;
    ETime time_z;
    uint32_t update_number = 0;
  };

  // History is loaded by time only.
  RangeResult UpdateRange(RecordRange /*range*/) override { return RangeResult::kStarted; }
  RangeResult UpdateSpan(TimeSpan span) override;

  std::optional<TimeSpan> MissingPartOf(TimeSpan span) const;
  // Asks again for all from the record that holds `time`.
  void RefreshFrom(ETime time);
  bool Ask(TimeSpan span);
  void ContinueWith(std::optional<TimeSpan> wanted);

  static std::optional<BatchEntry> ReadBlock(const HistoryPart& part);
  bool OnChangeNotice(ByteReader in);
  bool OnReplyPart(ByteReader in);
  void OnReplyEnd();
  void ForgetReply();

  void ProcessBatch();
  RecordIndex PlaceOfBatch(UpdateType type) const;
  void StoreRecord(RecordIndex index, BatchEntry entry, UpdateType type);
  void DropRecordsAbove(RecordIndex index);
  void ClearRecords();

  ETime TimeA(RecordIndex index) const { return time_a_.At(index).value_or(ETime()); }
  ETime TimeZ(RecordIndex index) const { return time_z_.At(index).value_or(ETime()); }

  OperatorSymbol symbol_{*this};
  PendingRequest request_;
  bool request_reached_server_ = false;  // On the present connection.
  std::optional<ETime> changed_from_;
  RepairAsk repair_;

  // Of the reply that is coming in.
  EVector<BatchEntry> batch_;
  HistoryBatchTimer batch_timer_;
  std::optional<RecordIndex> oldest_of_reply_;

  EMap<RecordIndex, std::unique_ptr<ESArrayBlock>> blocks_;  // Owns what `es_array_` points at.
  Field<uint8_t> update_type_;
  Field<uint32_t> update_index_;
  Field<ESArrayBlock*> es_array_;
  Field<ETime> time_a_;
  Field<ETime> time_z_;
};

}  // namespace velmora
