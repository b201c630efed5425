#include "velmora/trecord_set.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "foundation/text.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/sets/record_window.h"

namespace velmora {
namespace {

using Series = OpSeriesBase;

constexpr int32_t kLowestLong = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighestLong = std::numeric_limits<int32_t>::max();

// Runs `call` under the lock, whether the operator is still there or not.
template <typename Call>
auto Locked(const RecordWindow& window, Call call) {
  const std::lock_guard guard(window.lock());
  return call();
}

// The bytes of a host's buffer.
size_t RoomOf(int length) { return static_cast<size_t>(std::max(length, 0)); }

// One of the extremes of a field, over a range or else over the window.
template <typename T>
T Extreme(const RecordWindow& window, T (Series::*find)(RecordRange, FieldIndex) const, FieldIndex field, T none,
          std::optional<RecordRange> range = std::nullopt) {
  return window.Ask<Series>(none, [&](const Series& series) {
    const RecordRange wanted = range.value_or(window.records());
    return wanted.empty() ? none : (series.*find)(window.WithinReach(wanted), field);
  });
}

}  // namespace

TRecordSet::~TRecordSet() {
  if (link_) link_->Close();
}

int TRecordSet::Init(int n, uint32_t etime0) {
  return link_->Ask<Series>(kFailed, [&](Series&) { return static_cast<int>(link_->Init(n, ETime(etime0))); });
}

int TRecordSet::SetNRecs(int32_t n, bool from_end) {
  return link_->Ask<Series>(kFailed, [&](Series&) { return static_cast<int>(link_->SetNRecs(n, from_end)); });
}

void TRecordSet::Scroll(int32_t n, bool request) {
  link_->Ask<Series>(false, [&](Series&) {
    link_->Scroll(n, request);
    return true;
  });
}

void TRecordSet::SetAutoUpdate(AutoUpdate mode) {
  Locked(*link_, [&] { link_->set_mode(mode); });
}

AutoUpdate TRecordSet::GetAutoUpdate() const {
  return Locked(*link_, [&] { return link_->mode(); });
}

void TRecordSet::SetIndexingMode(bool on) {
  Locked(*link_, [&] { link_->SetIndexingMode(on); });
}

bool TRecordSet::GetIndexingMode() const {
  return Locked(*link_, [&] { return link_->indexing(); });
}

void TRecordSet::SetSink(ITRecSetSink* sink) { link_->SetSink(sink); }

ITRecSetSink* TRecordSet::GetSink() const {
  return Locked(*link_, [&] { return link_->sink(); });
}

void TRecordSet::EnterRead() const { link_->EnterRead(); }

void TRecordSet::LeaveRead() const { link_->LeaveRead(); }

int32_t TRecordSet::GetNRecs() const { return GetRecRange(nullptr, nullptr); }

int32_t TRecordSet::GetRecRange(int32_t* first, int32_t* last) const {
  return Locked(*link_, [&] {
    const RecordRange records = link_->records();
    if (first && !records.empty()) *first = link_->ToHostIndex(records.first);
    if (last && !records.empty()) *last = link_->ToHostIndex(records.last);
    return static_cast<int32_t>(records.size());
  });
}

uint32_t TRecordSet::GetETime0() const {
  return Locked(*link_, [&] { return link_->etime0().value(); });
}

int32_t TRecordSet::GetIndex(uint32_t etime, bool* inexact) const {
  const TimeIndex found = link_->Ask<Series>(TimeIndex{0, true}, [&](const Series& series) {
    const TimeIndex own = series.GetIndex(ETime(etime));
    return TimeIndex{link_->ToHostIndex(own.index), own.inexact};
  });
  if (inexact) *inexact = found.inexact;
  return found.index;
}

bool TRecordSet::GetETime(int32_t index, int which, uint32_t* etime) const {
  return link_->AskValue<Series>(etime, [&](const Series& series) {
    const std::optional<ETime> time = series.GetETime(link_->FromHostIndex(index), static_cast<WhichTime>(which));
    return time ? std::optional(time->value()) : std::nullopt;
  });
}

int16_t TRecordSet::GetFieldIx(const char* name) const {
  return link_->Ask<Series>(kNoField, [&](const Series& series) { return series.GetFieldIx(TextOrEmpty(name)); });
}

uint8_t TRecordSet::GetPriceType(int16_t field) const {
  return link_->Ask<Series>(kPriceTypeInteger, [&](const Series& series) { return series.GetPriceType(field); });
}

bool TRecordSet::GetRecDWord(int32_t index, int16_t field, uint32_t* value) const {
  return link_->AskValue<Series>(
      value, [&](const Series& series) { return series.GetRecDWord(link_->FromHostIndex(index), field); });
}

bool TRecordSet::GetRecDouble(int32_t index, int16_t field, double* value) const {
  return link_->AskValue<Series>(
      value, [&](const Series& series) { return series.GetRecDouble(link_->FromHostIndex(index), field); });
}

bool TRecordSet::GetRecString(int32_t index, int16_t field, char* buffer, int length) const {
  return link_->AskText<Series>(
      buffer, length, [&](const Series& series) { return series.GetRecString(link_->FromHostIndex(index), field); });
}

double TRecordSet::GetMaxDoubleInField(int16_t field) const {
  return Extreme(*link_, &Series::MaxDoubleInRange, field, 0.0);
}

double TRecordSet::GetMinDoubleInField(int16_t field) const {
  return Extreme(*link_, &Series::MinDoubleInRange, field, 0.0);
}

int32_t TRecordSet::GetMaxLongInField(int16_t field) const {
  return Extreme(*link_, &Series::MaxLongInRange, field, kLowestLong);
}

int32_t TRecordSet::GetMinLongInField(int16_t field) const {
  return Extreme(*link_, &Series::MinLongInRange, field, kHighestLong);
}

double TRecordSet::GetMaxDoubleInField(int32_t from, int32_t to, int16_t field) const {
  return Extreme(*link_, &Series::MaxDoubleInRange, field, 0.0, RecordRange{from, to});
}

double TRecordSet::GetMinDoubleInField(int32_t from, int32_t to, int16_t field) const {
  return Extreme(*link_, &Series::MinDoubleInRange, field, 0.0, RecordRange{from, to});
}

int32_t TRecordSet::GetMaxLongInField(int32_t from, int32_t to, int16_t field) const {
  return Extreme(*link_, &Series::MaxLongInRange, field, kLowestLong, RecordRange{from, to});
}

int32_t TRecordSet::GetMinLongInField(int32_t from, int32_t to, int16_t field) const {
  return Extreme(*link_, &Series::MinLongInRange, field, kHighestLong, RecordRange{from, to});
}

uint32_t TRecordSet::GetIntervalDWord() const {
  return link_->Ask<Series>(BarInterval::kTicks, [](const Series& series) { return series.request().interval.length; });
}

bool TRecordSet::GetIntervalString(char* buffer, int length, bool long_form) const {
  return link_->AskText<Series>(buffer, length,
                                [&](const Series& series) { return series.GetIntervalString(long_form); });
}

bool TRecordSet::GetFieldTitle(int16_t field, char* buffer, int length) const {
  return link_->AskText<Series>(buffer, length, [&](const Series& series) { return series.GetFieldTitle(field); });
}

bool TRecordSet::GetTitle(char* buffer, int length) const {
  return link_->AskText<Series>(buffer, length, [&](const Series& series) { return series.FitTitle(RoomOf(length)); });
}

bool TRecordSet::GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const {
  return link_->AskText<Series>(buffer, length, [&](const Series& series) {
    return series.FitExpr({with_equals, permission_words}, RoomOf(length));
  });
}

bool TRecordSet::GetNewExpr(char* buffer, int length, const char* request) const {
  return link_->AskText<Series>(buffer, length,
                                [&](const Series& series) { return series.GetNewExpr(TextOrEmpty(request)); });
}

bool TRecordSet::IsRequestPending() {
  return link_->Ask<Series>(false, [](const Series& series) { return series.IsRequestPending(); });
}

uint8_t TRecordSet::GetMinutesDelayed() const {
  return link_->Ask<Series>(uint8_t{0}, [](const Series& series) { return series.GetMinutesDelayed(); });
}

}  // namespace velmora
