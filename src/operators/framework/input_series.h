#pragma once

#include <cstdint>
#include <optional>

#include "foundation/etime.h"
#include "operators/framework/op_series_base.h"

namespace velmora {

// The time axis of a bar operator: it finds the record of a time and the times of a record, and has the axis compute
// the records that this takes. A member of that operator:
//
//   bool Start() override { return axis_.Open(request().As(OpType::kSessionInfo)); }
//   TimeIndex GetIndex(ETime time) const override { return axis_.FindIndex(time); }
//   std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return axis_.ReadTime(i, which); }
//   InputSeries axis_{*this};
class InputSeries {
 public:
  explicit InputSeries(OpSeriesBase& owner) : owner_(owner) {}

  // With `direct` the owner is its own axis, and its record 0 stands for the anchor time.
  [[nodiscard]] bool Open(const OpRequest& request, bool direct = false);
  // The owner's release and destruction close it anyway.
  void Close();

  // The record with open time <= `time` < close time. For a time in a gap: the record before it, inexact. For one that
  // is out of reach, more than a year after the last record, or not found within five seconds: the record after the
  // last, inexact. For one that opens before
  // record `lowest`: the record before that, inexact, without the records below `lowest` being asked for.
  TimeIndex FindIndex(ETime time, RecordIndex lowest = -kMaxRecordIndex) const;

  std::optional<uint32_t> ReadDWord(RecordIndex index, FieldIndex field) const;
  std::optional<ETime> ReadTime(RecordIndex index, WhichTime which) const;

 private:
  ETime TimeOf(RecordIndex index, WhichTime which) const;
  std::optional<RecordRange> RecordsToward(ETime time, int32_t step) const;
  TimeIndex Bisect(ETime time) const;

  OpSeriesBase& owner_;
  OpInput* input_ = nullptr;
  bool direct_ = false;
};

}  // namespace velmora
