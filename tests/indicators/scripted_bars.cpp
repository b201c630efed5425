/*
 * Serves bars from six columns that a test fills through Publish, and answers questions of time,
 * price and text from the request and those columns. Start registers the columns in the order of
 * their names, which Publish must follow as it stores by position. A range asked for is noted and
 * reported as started; the data comes when the test publishes it, with one notice for the whole
 * batch.
 */
#include "scripted_bars.h"

#include <algorithm>
#include <cmath>

#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {

std::weak_ordering ScriptedBars::Compare(const OpBase& other) const {
  return request().expression() <=> other.request().expression();
}

bool ScriptedBars::Start() {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (!fields().Add(columns_[i], kFieldNames[i])) return false;
  }
  return true;
}

OptionalText ScriptedBars::GetExpr(ExprForm form) const {
  return Format("%s%s", form.with_equals ? "=" : "", request().expression());
}

int32_t ScriptedBars::BarLength() const {
  // An interval shorter than a minute, or of no length, counts as a minute, which also keeps
  // GetIndex from dividing by zero.
  return static_cast<int32_t>(std::max(request().interval.length, ETime::kMinute));
}

TimeIndex ScriptedBars::GetIndex(ETime time) const {
  // Read as signed, a time before the anchor gives a negative distance. Half a bar before it,
  // floor gives bar -1, where truncation would give bar 0.
  const double since_anchor = static_cast<int32_t>(time.value() - request().range.etime0.value());
  return {static_cast<RecordIndex>(std::floor(since_anchor / BarLength()))};
}

std::optional<ETime> ScriptedBars::GetETime(RecordIndex index, WhichTime which) const {
  if (time_ends_with_bars && !loaded().Contains(index)) return std::nullopt;
  const int64_t open = request().range.etime0.value() + int64_t{index} * BarLength();
  return ETime(static_cast<uint32_t>(which == WhichTime::kOpen ? open : open + BarLength() - 1));
}

std::optional<uint32_t> ScriptedBars::GetRecDWord(RecordIndex index, FieldIndex field) const {
  const Value value = GetRecDouble(index, field);
  if (!value) return std::nullopt;
  // Going through a signed integer lets a negative price wrap into the unsigned result instead of
  // being an invalid conversion.
  return static_cast<uint32_t>(RoundTo<int64_t>(*value / PriceTypeScale(GetPriceType(field))).value());
}

PriceType ScriptedBars::GetPriceType(FieldIndex field) const {
  return fields().GetName(field) == "Volume" ? kPriceTypeThousands : price_type;
}

FieldReader ScriptedBars::Reader(FieldIndex field) const {
  return fields().At(field) ? FieldReader(columns_[static_cast<size_t>(field)]) : FieldReader();
}

void ScriptedBars::Publish(RecordIndex first, const std::vector<Bar>& bars) {
  RecordIndex index = first;
  for (const auto& [open, high, low, close, volume] : bars) {
    const Value typical = high && low && close ? Value((*high + *low + *close) / 3) : kAbsent;
    const std::array values = {open, high, low, close, volume, typical};
    // Clearing the row first lets an absent value erase what an earlier call stored. Bars past the
    // last one given keep their values.
    fields().ClearRange({index, index});
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i]) columns_[i].Store(index, *values[i]);
    }
    ++index;
  }
  NotifyRangeAdded({first, index - 1});
}

RangeResult ScriptedBars::UpdateRange(RecordRange range) {
  asked.push_back(range);
  return RangeResult::kStarted;
}

}  // namespace velmora
