#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/memory.h"
#include "operators/framework/field_reader.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/op_sink_adapter.h"
#include "operators/framework/sets/record_window.h"
#include "velmora/trecord_set.h"

namespace velmora {

// A series that an operator reads, from OpSeriesBase::OpenInput: a TRecordSet that spans all its operator holds, seen
// from inside the lock. Indexes are that operator's own.
class OpInput : public Pooled {
 public:
  explicit OpInput(std::unique_ptr<TRecordSet> set) : set_(std::move(set)), series_(set_->link_->series()) {}

  void ReportTo(OpSeriesBase& owner) { set_->link_->ReportTo(adapter_.emplace(owner, *this)); }

  // Empty while the input has no records.
  RecordRange window() const { return set_->link_->records(); }
  ETime GetETime0() const { return set_->link_->etime0(); }
  uint16_t GetScheduleId() const { return series_.request().interval.schedule; }
  const OpSeriesBase& series() const { return series_; }

  // What the input can give at once reaches the owner's Recalc before these return.
  RangeResult RequestRange(RecordRange range) { return series_.RequestRange(range); }
  RangeResult RequestUpdate(RecordRange range) { return series_.RequestUpdate(range); }
  RangeResult RequestUpdate(TimeSpan span) { return series_.RequestUpdate(span); }
  bool IsRequestPending() const { return series_.IsRequestPending(); }

  TimeIndex GetIndex(ETime time) const { return series_.GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const { return series_.GetETime(index, which); }

  FieldIndex GetFieldIx(std::string_view name) const { return series_.GetFieldIx(name); }
  PriceType GetPriceType(FieldIndex field) const { return series_.GetPriceType(field); }
  std::optional<uint32_t> GetRecDWord(RecordIndex i, FieldIndex field) const { return series_.GetRecDWord(i, field); }
  std::optional<double> GetRecDouble(RecordIndex i, FieldIndex field) const { return series_.GetRecDouble(i, field); }
  // The fast way through many records. For kNoField it finds no value.
  FieldReader Reader(FieldIndex field) const { return field == kNoField ? FieldReader() : series_.Reader(field); }

  // The input's own column of that name, such as one of pointers; false when it has none that holds a T. Only read it.
  template <typename T>
  [[nodiscard]] bool FindField(Field<T>& field, std::string_view name) const {
    return series().fields().Find(field, name);
  }

  OptionalText GetTitle() const { return series_.GetTitle(); }
  OptionalText GetExpr(ExprForm form = {}) const { return series_.GetExpr(form); }
  OptionalText FitTitle(size_t room) const { return series_.FitTitle(room); }
  OptionalText FitExpr(ExprForm form, size_t room) const { return series_.FitExpr(form, room); }
  uint8_t GetMinutesDelayed() const { return series_.GetMinutesDelayed(); }

 private:
  std::optional<OpSinkAdapter> adapter_;  // Outlives the set.
  const std::unique_ptr<TRecordSet> set_;
  OpSeriesBase& series_;
};

}  // namespace velmora
