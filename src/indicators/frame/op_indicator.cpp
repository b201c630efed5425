/*
 * Turns the Definition that a class returns into open inputs, bound fields and outputs, and then
 * runs the class's formula over the bars that changed. Init gathers the input requests, OpenInputs
 * opens and binds them, and AddOutputs creates the fields, in that order. Later changes reach
 * Recompute, which adds unseen bars, lets Affected widen the range and hands it to RunPass. That
 * runs Compute and notifies the sets. Formulas count in input bars, while the stored records lie
 * the definition's offset further on.
 */
#include "indicators/frame/op_indicator.h"

#include <algorithm>
#include <cmath>

#include "foundation/numbers.h"

namespace velmora {
namespace {

// Under the decimal rules the result only gets finer, because RunPass passes the last answer back
// in as `current`. With kOneMoreDecimal, 2 decimals and an input of 3 give 4, and the next pass
// keeps 4 since 3 is no longer finer.
PriceType Follow(PriceRule rule, PriceType current, PriceType input) {
  const bool finer = IsDecimalPriceType(input) && input > current;
  switch (rule) {
    case PriceRule::kFixed:
      break;
    case PriceRule::kOneMoreDecimalOrInteger:
      if (input == kPriceTypeThousands) return input;
      [[fallthrough]];
    case PriceRule::kOneMoreDecimal:
      return finer ? std::min(static_cast<PriceType>(input + 1), kPriceType10Decimals) : current;
    case PriceRule::kAsManyDecimals:
      return finer ? input : current;
    case PriceRule::kSameAsInput:
      return input;
  }
  return current;
}

// The reciprocal of a power of ten may miss the whole number.
double UnitsInOne(PriceType type) {
  const double units = 1 / PriceTypeScale(type);
  return IsDecimalPriceType(type) ? std::round(units) : units;
}

}  // namespace

bool OpIndicator::Init() {
  Arguments arguments(request().expression());
  // Define must run before ok() is asked, since reading the parameters is what can refuse the
  // call.
  definition_ = Define(arguments);
  price_type_ = definition_.price_type;
  // The main input goes first because input() and input_request() take the front element, and
  // bindings address the series by position.
  return arguments.ok() && AddInputRequest(definition_.input.empty() ? arguments.input() : definition_.input) &&
         std::ranges::all_of(definition_.more_inputs, [&](const std::string& text) { return AddInputRequest(text); });
}

bool OpIndicator::AddInputRequest(std::string_view text) {
  std::optional<OpRequest> inner = InnerRequest(text);
  if (!inner) return false;
  if (definition_.passes_keys_on) inner->parameters_id = request().parameters_id;
  input_requests_.push_back(*inner);
  return true;
}

bool OpIndicator::OpenInputs() {
  for (const OpRequest& inner : input_requests_) {
    if (!inputs_.emplace_back(OpenInput(inner))) return false;
  }
  return std::ranges::all_of(definition_.inputs, [&](const InputBinding& binding) { return Bind(binding); });
}

// The first name that the source knows wins, so {"Last", "Close"} uses Close only where there is
// no Last. If none is known, the field falls back to index 0, stays at kNoField, or makes the
// start fail, as if_missing says.
bool OpIndicator::Bind(const InputBinding& binding) {
  InputField& field = *binding.field;
  field.source_ = inputs_[binding.series];
  for (const std::string& name : binding.names) {
    field.index_ = field.source_->GetFieldIx(name);
    if (field.index_ != kNoField) return true;
  }
  if (binding.if_missing == IfMissing::kTakeFirstField) field.index_ = 0;
  return binding.if_missing != IfMissing::kRefuse;
}

bool OpIndicator::AddOutputs() {
  for (const OutputBinding& binding : definition_.outputs) {
    Field<double> values;
    if (!fields().Add(values, binding.name, kPriceField)) return false;
    // An output without an OutputField still exists as a field, but no formula writes to it
    // through this binding.
    if (!binding.field) continue;
    binding.field->values_ = values;
    binding.field->offset_ = definition_.offset;
  }
  return true;
}

RangeResult OpIndicator::UpdateRange(RecordRange range) {
  // Even an empty range does work here: Recompute adds the bars that no pass has seen.
  Recompute(definition_.recomputes_on_request ? input().window() : RecordRange{});
  // The subtraction is done in 64 bits, so a long look-back cannot wrap before it is clamped.
  RequestInputs({ClampIndex(int64_t{range.first} - definition_.look_back), range.last});
  return RangeResult::kStarted;
}

// The look-backs of nested indicators add up, and must not ask for more than a host could.
void OpIndicator::RequestInputs(RecordRange range) {
  for (OpInput* series : inputs_) series->RequestRange(series->series().WithinReach(range, {range.last, range.last}));
}

void OpIndicator::Recalc(OpInput& /*input*/, RecordRange changed) { Recompute(changed); }

// Outputs follow the bars of the first input, an offset carrying them that many records further. A class that opens
// its inputs itself combines them its own way.
void OpIndicator::OnInputTrimmed(OpInput& trimmed, RecordIndex last) {
  // With an offset of 2, an input that now ends at bar 100 leaves records up to 102.
  if (!inputs_.empty() && &trimmed == inputs_.front()) DropRecordsAfter(RecordsOf({last, last}).last);
}

void OpIndicator::Recompute(RecordRange changed) {
  const RecordRange bars = input().window();
  if (bars.empty()) return;
  if (seen_.empty()) {
    changed = bars;
  } else {
    // Bars can appear at either end. If bars 10 to 50 were seen and the window is now 10 to 52, an
    // empty change becomes 51 to 52.
    if (bars.first < seen_.first) changed.Include({bars.first, seen_.first - 1});
    if (bars.last > seen_.last) changed.Include({seen_.last + 1, bars.last});
  }
  seen_ = bars;
  // Affected may read the inputs through HasAllInputs, so the readers must be renewed before it.
  // RunPass renews them again because subclasses can call it directly.
  RefreshInputFields();
  if (changed.empty()) return;
  RunPass(Affected(changed));
}

RecordRange OpIndicator::Affected(RecordRange changed) const {
  const RecordRange bars = input().window();
  if (definition_.reach == kAllLaterBars) return bars.Overlap({changed.first, bars.last});
  // Only bars with all inputs count towards the reach. With a reach of 2, a change at bar 10 and
  // no value at bar 11, the result is 10 to 13.
  for (int32_t reached = 0; reached < definition_.reach && changed.last < bars.last;) {
    if (HasAllInputs(++changed.last)) ++reached;
  }
  return bars.Overlap(changed);
}

bool OpIndicator::HasAllInputs(RecordIndex i) const {
  return std::ranges::all_of(definition_.inputs, [i](const InputBinding& in) { return in.field->At(i).has_value(); });
}

void OpIndicator::RefreshInputFields() {
  for (const InputBinding& in : definition_.inputs) in.field->reader_ = in.field->source_->Reader(in.field->index_);
}

void OpIndicator::RunPass(RecordRange range) {
  if (range.empty()) return;
  RefreshInputFields();
  if (!definition_.inputs.empty()) {
    price_type_ = Follow(definition_.price_rule, price_type_, definition_.inputs.front().field->price_type());
  }
  const RecordRange records = RecordsOf(range);
  fields().Resize(records);
  // Clearing comes before Compute, so the formula finds no old outputs within its range, while
  // those before it remain to continue from.
  RecordRange changed = definition_.rewrite == Rewrite::kClearFirst ? ClearOutputs(records) : RecordRange{};

  // Without inputs opened by the base, the pass knows no bars before its range, so Previous finds
  // nothing there.
  Pass pass(range, inputs_.empty() ? range : input().window());
  Compute(pass);
  // This stays empty if Compute used only StoreQuietly or stored nothing; cleared records are
  // still reported then.
  if (!pass.announced().empty()) changed.Include(RecordsOf(pass.announced()));
  if (!changed.empty()) NotifyRangeAdded(changed);
}

RecordRange OpIndicator::RecordsOf(RecordRange bars) const {
  return {ClampIndex(bars.first + definition_.offset), ClampIndex(bars.last + definition_.offset)};
}

// Returns the announced records that lost a value: the sets must hear of them even if the pass stores none again.
RecordRange OpIndicator::ClearOutputs(RecordRange records) {
  const auto is_blank = [&](RecordIndex i) {
    for (FieldIndex field = 0; field < fields().size(); ++field) {
      if (fields().At(field)->IsPresent(i)) return false;
    }
    return true;
  };
  // The extent must be taken before ClearRange, which would leave nothing to find. Only the ends
  // are trimmed: for records 10 to 20 with values at 13 and 17 the answer is 13 to 17, gaps
  // included.
  RecordRange held = records.Overlap(loaded());
  while (!held.empty() && is_blank(held.first)) ++held.first;
  while (!held.empty() && is_blank(held.last)) --held.last;
  fields().ClearRange(records);
  return held;
}

std::optional<uint32_t> OpIndicator::GetRecDWord(RecordIndex index, FieldIndex field) const {
  const std::optional<double> value = GetRecDouble(index, field);
  // At 3 decimals 12.345 becomes 12345. A negative number keeps its bits in the unsigned result,
  // and InputField::IntegerAt casts it back.
  const std::optional<int32_t> units = value ? RoundTo<int32_t>(*value * UnitsInOne(price_type_)) : std::nullopt;
  return units ? std::optional(static_cast<uint32_t>(*units)) : std::nullopt;
}

FieldIndex OpIndicator::GetFieldIx(std::string_view name) const {
  const FieldIndex index = fields().FindIndex(name);
  // A real field of that name takes precedence. The alias lets an indicator serve as input to
  // another that binds "Close".
  return index == kNoField && definition_.answers_close && EqualsIgnoreCase(name, "Close") ? FieldIndex{0} : index;
}

FieldReader OpIndicator::Reader(FieldIndex field) const {
  OpField* values = fields().At(field);
  return values ? FieldReader(Field<double>(*values, field)) : FieldReader();
}

OptionalText OpIndicator::GetFieldTitle(FieldIndex field) const {
  // A single title applies to whatever index is asked for; the list goes by position and has no
  // answer past its end.
  if (!definition_.field_title.empty()) return definition_.field_title;
  if (field < 0 || field >= std::ssize(definition_.field_titles)) return std::nullopt;
  return definition_.field_titles[static_cast<size_t>(field)];
}

OptionalText OpIndicator::GetTitle() const { return Title(input().GetExpr().value_or("")); }

OptionalText OpIndicator::GetExpr(ExprForm form) const {
  const OptionalText operand = GetOperandExpr(form);
  return operand ? OptionalText(Call(*operand)) : std::nullopt;
}

OptionalText OpIndicator::GetNewExpr(std::string_view request) const {
  // The last comma splits the request, so earlier commas stay in the operand. For keyword ADX and
  // parameters "14,14", "ABC,7" becomes "ADX(ABC,14,14),7".
  const size_t comma = request.rfind(',');
  if (comma == std::string_view::npos) return std::nullopt;
  return Call(request.substr(0, comma)).append(request.substr(comma));
}

std::string OpIndicator::Call(std::string_view operand) const {
  return Format("%s(%s%s%s)", definition_.keyword, operand, definition_.parameters.empty() ? "" : ",",
                definition_.parameters);
}

std::string OpIndicator::TitleWithOffset(std::string_view name, int32_t length, int32_t offset) {
  return offset == 0 ? Format("%s(%d)", name, length) : Format("%s(%d,%d)", name, length, offset);
}

}  // namespace velmora
