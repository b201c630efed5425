#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/etime.h"
#include "foundation/memory.h"
#include "foundation/price_type.h"
#include "operators/framework/fields/op_field_set.h"
#include "operators/framework/op_base.h"
#include "operators/framework/pending_request.h"
#include "operators/framework/record_range.h"
#include "velmora/trecord_set.h"

namespace velmora {

class FieldReader;
class OpInput;

enum class RangeResult : int {
  kStarted = TRecordSet::kStarted,            // The records will be announced as they come.
  kPartlyServed = TRecordSet::kPartlyServed,  // The same, and some are there already.
  kServed = TRecordSet::kServed,              // Nothing is outstanding.
};

// Where a time lies in a series.
struct TimeIndex {
  RecordIndex index = 0;
  bool inexact = false;  // No record holds the time; `index` is a neighbour.

  bool operator==(const TimeIndex&) const = default;
};

// Which time of a record is meant. A host may pass any other value too.
enum class WhichTime : int { kClose = 0, kOpen = 1, kFromOpen = 2 };

// Who hears of a change.
enum class Audience { kAllSets, kSpanningSetsOnly };

// The room for a text that nothing cuts.
inline constexpr size_t kUnlimitedRoom = std::numeric_limits<size_t>::max();

// Base of every operator that is read through a TRecordSet. It owns the operator's fields and inputs.
//
//   class OpTwice final : public OpSeriesBase {
//    public:
//     using OpSeriesBase::OpSeriesBase;
//
//     bool Start() override {
//       input_ = OpenInput(request().As(OpType::kIntraday));
//       return input_ && fields().Add(twice_, "Twice", kPriceField);
//     }
//     Linger GetLinger() const override { return {10'000}; }
//     RangeResult UpdateRange(RecordRange range) override {
//       Recalc(*input_, input_->window());
//       input_->RequestRange(range);
//       return RangeResult::kStarted;
//     }
//     void Recalc(OpInput& input, RecordRange changed) override {
//       const FieldReader close = input.Reader(input.GetFieldIx("Close"));
//       for (const RecordIndex i : changed) {
//         if (const auto value = close.At(i)) twice_.Store(i, 2 * *value);
//       }
//       if (!changed.empty()) NotifyRangeAdded(changed);
//     }
//     TimeIndex GetIndex(ETime time) const override { return input_->GetIndex(time); }
//     std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return input_->GetETime(i, which);
//     }
//
//    private:
//     OpInput* input_ = nullptr;
//     Field<double> twice_;
//   };
//
// Notifying runs the Recalc of dependent operators at once, and asking an input for records may run this operator's
// own: be consistent before either.
class OpSeriesBase : public OpBase {
 public:
  explicit OpSeriesBase(const OpContext& context);
  ~OpSeriesBase() override;

  // What has been announced; empty while nothing is loaded.
  RecordRange loaded() const { return loaded_; }
  RecordRange requested() const { return requested_; }

  // Asks for the parts of `range` that were not asked for before.
  RangeResult RequestRange(RecordRange range);
  // Asks again, whatever was asked before: for records, or for the history of a span of time.
  RangeResult RequestUpdate(RecordRange range) { return UpdateRange(range); }
  RangeResult RequestUpdate(TimeSpan span) { return UpdateSpan(span); }
  // `range`, with each end brought to within a few million records of what is loaded or of `home`. A host's wild
  // index must not eat all memory.
  RecordRange WithinReach(RecordRange range, RecordRange home) const;

  // Records of an input arrived or changed. An operator hears its inputs only while it is live.
  virtual void Recalc(OpInput& /*input*/, RecordRange /*changed*/) {}
  // An input's records after `last` are gone, and its window ends there. An operator drops what it made of them before
  // anyone hears of the change that follows.
  virtual void OnInputTrimmed(OpInput& /*input*/, RecordIndex /*last*/) {}
  virtual void OnInputRequestDone(OpInput& /*input*/) { NotifyRequestDone(); }

  virtual TimeIndex GetIndex(ETime time) const = 0;
  virtual std::optional<ETime> GetETime(RecordIndex index, WhichTime which) const = 0;

  // These answer from fields() unless they are overridden. Field numbers come from the host unchecked.
  virtual std::optional<uint32_t> GetRecDWord(RecordIndex index, FieldIndex field) const;
  virtual std::optional<double> GetRecDouble(RecordIndex index, FieldIndex field) const;
  virtual PriceType GetPriceType(FieldIndex field) const;
  virtual FieldIndex GetNFields() const { return fields_.size(); }
  virtual FieldIndex GetFieldIx(std::string_view name) const { return fields_.FindIndex(name); }
  // GetRecDWord, printed in the field's price type.
  virtual OptionalText GetRecString(RecordIndex index, FieldIndex field) const;
  // What GetRecDouble gives, for a whole pass. Override it where a field can be read straight from its column.
  virtual FieldReader Reader(FieldIndex field) const;
  // False: a title or an expression that does not fit the host's buffer is refused rather than cut.
  virtual bool AllowsCutTexts() const { return true; }
  // The title and the expression as a buffer of `room` bytes takes them, its terminator included: cut or refused, as
  // AllowsCutTexts says. An operator made of others overrides them to give each part the room that is left.
  virtual OptionalText FitTitle(size_t room) const { return Fit(GetTitle(), room); }
  virtual OptionalText FitExpr(ExprForm form, size_t room) const { return Fit(GetExpr(form), room); }

  // Without any value: 0.0, or the far end of the integers.
  double MaxDoubleInRange(RecordRange range, FieldIndex field) const;
  double MinDoubleInRange(RecordRange range, FieldIndex field) const;
  int32_t MaxLongInRange(RecordRange range, FieldIndex field) const;
  int32_t MinLongInRange(RecordRange range, FieldIndex field) const;

  const OpFieldSet& fields() const { return fields_; }

 protected:
  // Makes these records present: computes what it can and asks for the rest. The range may be empty.
  virtual RangeResult UpdateRange(RecordRange range) = 0;
  // The same by time, for the operators that fetch history.
  virtual RangeResult UpdateSpan(TimeSpan /*span*/) { return RangeResult::kStarted; }

  OpFieldSet& fields() { return fields_; }
  OptionalText Fit(OptionalText text, size_t room) const;
  // For a GetFieldTitle that answers with the field's name.
  OptionalText FieldName(FieldIndex field) const;

  // Opens or shares the operator of `request`, and listens to it. Null when that fails; otherwise valid until it is
  // closed or this operator is released.
  OpInput* OpenInput(const OpRequest& request, AutoUpdate mode = AutoUpdate::kSpanFixedBase);
  void CloseInput(OpInput& input);

  // Adds records to the loaded range and tells the sets.
  void NotifyRangeAdded(RecordRange range, Audience audience = Audience::kAllSets);
  void NotifyRequestDone();
  // The loaded range, and every window, now starts or ends at `index`.
  void TrimFront(RecordIndex index);
  void TrimBack(RecordIndex index);
  // Clears the fields of the records after `last`, and trims them off.
  void DropRecordsAfter(RecordIndex last);

 private:
  friend class InputSeries;

  OpInput* Adopt(std::unique_ptr<TRecordSet> set);
  void DropInputsAndRecords() final;

  OpFieldSet fields_;
  EVector<std::unique_ptr<OpInput>> inputs_;
  RecordRange requested_{0, 0};
  RecordRange loaded_;
};

}  // namespace velmora
