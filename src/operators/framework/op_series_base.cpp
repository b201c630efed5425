/*
 * Keeps track of which records a series has asked for and which it has, and tells its sets about
 * changes. RequestRange passes only the new parts of a range to the operator's UpdateRange; as
 * records come, NotifyRangeAdded widens loaded_ and informs each window. Inputs are sets on other
 * operators, owned here and dropped on release. The default readers answer from fields_.
 */
#include "operators/framework/op_series_base.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "client/client_core.h"
#include "operators/framework/op_input.h"
#include "operators/framework/op_manager.h"
#include "operators/framework/sets/record_window.h"

namespace velmora {
namespace {

// 64 bits wide, so that adding it to an index or subtracting it cannot overflow before ClampIndex
// narrows the result.
constexpr int64_t kReach = 4'000'000;

// The cast is unchecked: every link on a series operator must be a RecordWindow.
RecordWindow& WindowOf(SetLink& set) { return static_cast<RecordWindow&>(set); }

// The value that no other in the range is `better` than.
template <typename T, typename Read, typename Better>
std::optional<T> FindExtreme(RecordRange range, Read read, Better better) {
  std::optional<T> best;
  for (const RecordIndex index : range) {
    const auto value = read(index);
    // Records without a value are skipped, and of equal values the first stays. The cast comes
    // before the comparison, so for int32_t a stored 0xFFFFFFFF counts as -1 and loses to 5 in a
    // maximum.
    if (value && (!best || better(static_cast<T>(*value), *best))) best = static_cast<T>(*value);
  }
  return best;
}

}  // namespace

OpSeriesBase::OpSeriesBase(const OpContext& context) : OpBase(context) {}

OpSeriesBase::~OpSeriesBase() = default;

RangeResult OpSeriesBase::RequestRange(RecordRange range) {
  RangeResult result = RangeResult::kServed;
  if (loaded_.empty()) {
    // Set before the call, because UpdateRange may announce records at once, and NotifyRangeAdded
    // then narrows requested_ to what came.
    requested_ = range;
    result = UpdateRange(range);
  } else {
    if (range.first < requested_.first) {
      // With 100 to 200 requested, a range of 50 to 250 asks here for 50 to 99 and below for 201
      // to 250. The exchange stores the new bound before UpdateRange runs, so a nested request
      // does not ask for the same records again.
      result = UpdateRange({range.first, std::exchange(requested_.first, range.first) - 1});
    }
    if (range.last > requested_.last)
      result = UpdateRange({std::exchange(requested_.last, range.last) + 1, range.last});
  }
  if (result == RangeResult::kServed && client().options().notify_request_done) NotifyRequestDone();
  return result;
}

// With nothing loaded and a home of 0 to 100, a last index of 9,000,000 comes back as 4,000,100,
// while indexes nearer by stay as they are.
RecordRange OpSeriesBase::WithinReach(RecordRange range, RecordRange home) const {
  if (!loaded_.empty()) home.Include(loaded_);
  const RecordIndex lowest = ClampIndex(home.first - kReach);
  const RecordIndex highest = ClampIndex(home.last + kReach);
  return {std::clamp(range.first, lowest, highest), std::clamp(range.last, lowest, highest)};
}

std::optional<uint32_t> OpSeriesBase::GetRecDWord(RecordIndex index, FieldIndex field) const {
  const OpField* values = fields_.At(field);
  return values ? values->GetDWord(index) : std::nullopt;
}

std::optional<double> OpSeriesBase::GetRecDouble(RecordIndex index, FieldIndex field) const {
  const OpField* values = fields_.At(field);
  return values ? values->GetDouble(index) : std::nullopt;
}

PriceType OpSeriesBase::GetPriceType(FieldIndex field) const {
  const OpField* values = fields_.At(field);
  return values ? values->price_type() : kPriceTypeInteger;
}

// Reads through the virtual getters, so an operator that overrides them gets matching texts. The
// value is printed as signed.
OptionalText OpSeriesBase::GetRecString(RecordIndex index, FieldIndex field) const {
  const std::optional<uint32_t> value = GetRecDWord(index, field);
  if (!value) return std::nullopt;
  return FormatPrice(static_cast<int32_t>(*value), GetPriceType(field));
}

FieldReader OpSeriesBase::Reader(FieldIndex field) const { return FieldReader(*this, field); }

OptionalText OpSeriesBase::Fit(OptionalText text, size_t room) const {
  if (!text || room == 0) return std::nullopt;
  // Strictly less, to leave a byte for the terminator: a room of 6 takes 5 characters, and a
  // longer text is cut to 5 or refused.
  if (text->size() < room) return text;
  if (!AllowsCutTexts()) return std::nullopt;
  text->resize(room - 1);
  return text;
}

OptionalText OpSeriesBase::FieldName(FieldIndex field) const { return OptionalText(fields_.GetName(field)); }

double OpSeriesBase::MaxDoubleInRange(RecordRange range, FieldIndex field) const {
  const auto read = [&](RecordIndex index) { return GetRecDouble(index, field); };
  return FindExtreme<double>(range, read, std::greater()).value_or(0.0);
}

double OpSeriesBase::MinDoubleInRange(RecordRange range, FieldIndex field) const {
  const auto read = [&](RecordIndex index) { return GetRecDouble(index, field); };
  return FindExtreme<double>(range, read, std::less()).value_or(0.0);
}

int32_t OpSeriesBase::MaxLongInRange(RecordRange range, FieldIndex field) const {
  const auto read = [&](RecordIndex index) { return GetRecDWord(index, field); };
  // The fallback is the lowest integer, so an empty range never wins when a caller takes the
  // maximum of several results.
  return FindExtreme<int32_t>(range, read, std::greater()).value_or(std::numeric_limits<int32_t>::min());
}

int32_t OpSeriesBase::MinLongInRange(RecordRange range, FieldIndex field) const {
  const auto read = [&](RecordIndex index) { return GetRecDWord(index, field); };
  return FindExtreme<int32_t>(range, read, std::less()).value_or(std::numeric_limits<int32_t>::max());
}

OpInput* OpSeriesBase::OpenInput(const OpRequest& request, AutoUpdate mode) {
  OpInput* input = Adopt(manager().OpenTRecordSet(request, mode, this));
  // Listening starts only after Init in Adopt, so nothing that Init brings reaches Recalc; the
  // operator reads window() for that.
  if (input) input->ReportTo(*this);
  return input;
}

OpInput* OpSeriesBase::Adopt(std::unique_ptr<TRecordSet> set) {
  if (!set || set->Init(0, 0) == TRecordSet::kFailed) return nullptr;
  auto input = std::make_unique<OpInput>(std::move(set));
  return input ? inputs_.emplace_back(std::move(input)).get() : nullptr;
}

// Destroys the input, so the caller's reference and any pointer to it end here.
void OpSeriesBase::CloseInput(OpInput& input) {
  std::erase_if(inputs_, [&](const auto& held) { return held.get() == &input; });
}

void OpSeriesBase::DropInputsAndRecords() {
  inputs_.clear();
  fields_.RemoveAllRecords();
}

// Both ranges are settled before the sets hear, as a dependent operator may read them at once. If
// 50 to 200 was requested and only 80 to 200 is loaded, requested_ shrinks to that, and a later
// request from 50 asks for 50 to 79.
void OpSeriesBase::NotifyRangeAdded(RecordRange range, Audience audience) {
  loaded_.Include(range);
  // What was asked for and did not come is asked for again by the next request.
  requested_ = requested_.Overlap(loaded_);
  ForEachSet([&](SetLink& set) { WindowOf(set).OnRangeChanged(range, audience); });
}

void OpSeriesBase::NotifyRequestDone() {
  ForEachSet([](SetLink& set) { WindowOf(set).NotifyComplete(); });
}

void OpSeriesBase::TrimFront(RecordIndex index) {
  loaded_.first = index;
  ForEachSet([&](SetLink& set) { WindowOf(set).TrimFront(index); });
}

void OpSeriesBase::TrimBack(RecordIndex index) {
  loaded_.last = index;
  ForEachSet([&](SetLink& set) { WindowOf(set).TrimBack(index); });
}

// With 0 to 100 loaded, a `last` of 97 clears 98 to 100. The fields are cleared before TrimBack
// tells the windows, so that nobody who reads in response finds the old values.
void OpSeriesBase::DropRecordsAfter(RecordIndex last) {
  if (loaded_.empty() || loaded_.last <= last) return;
  fields_.ClearRange({last + 1, loaded_.last});
  TrimBack(last);
}

}  // namespace velmora
