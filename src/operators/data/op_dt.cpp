#include "operators/data/op_dt.h"

#include <utility>

#include "client/client_core.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"

namespace velmora {
namespace {

constexpr std::string_view kKeyword = "DT(";
constexpr size_t kLongestDateText = 99;
// The input's title is cut to this buffer, whatever room the host gives the whole.
constexpr size_t kInnerTitleRoom = 256;

}  // namespace

bool OpDT::Init() {
  Tokenizer arguments(request().expression().substr(kKeyword.size()), "|,)");
  inner_ = InnerRequest(arguments.NextTokenOutsideParens().value_or(""));
  if (!inner_) return false;
  inner_->parameters_id = request().parameters_id;
  from_ = ParseBound(arguments.NextTokenOutsideParens());
  to_ = ParseBound(arguments.NextTokenOutsideParens());
  return true;
}

std::optional<OpDT::Bound> OpDT::ParseBound(std::optional<std::string_view> text) {
  ETime time;
  if (text) time.Parse(*text, /*date=*/true, /*time=*/true);
  if (time == ETime()) return std::nullopt;
  return Bound{time, EString(text->substr(0, kLongestDateText))};
}

bool OpDT::Start() {
  input_ = OpenInput(*inner_);
  return input_ && AddFields();
}

bool OpDT::PlaceWindow() {
  const RecordRange records = input_->window();
  if (records.empty() && inner_->type == OpType::kBAS) return false;
  if (window_ && placed_on_ == records) return false;
  placed_on_ = records;
  const RecordRange placed{from_ ? FirstRecordFrom(from_->time) : -kMaxRecordIndex,
                           to_ ? LastRecordUpTo(to_->time) : kMaxRecordIndex};
  return std::exchange(window_, placed) != placed;
}

// A series answers with the record before the time, or after it when the time lies before all that it holds. For a
// time between sessions, the bar before lies outside the window; so does a tick older than the time.
RecordIndex OpDT::FirstRecordFrom(ETime time) const {
  const TimeIndex found = input_->GetIndex(time);
  const auto ends_before = [&](WhichTime which) { return input_->GetETime(found.index, which).value_or(time) < time; };
  const bool is_before = ends_before(WhichTime::kClose) || (found.inexact && ends_before(WhichTime::kOpen));
  return is_before ? found.index + 1 : found.index;
}

RecordIndex OpDT::LastRecordUpTo(ETime time) const {
  const TimeIndex found = input_->GetIndex(time);
  const bool is_after = input_->GetETime(found.index, WhichTime::kOpen).value_or(time) > time;
  return is_after ? found.index - 1 : found.index;
}

RangeResult OpDT::UpdateRange(RecordRange range) {
  if (PlaceWindow()) CopyAnew();
  const RecordRange wanted = window_ ? ClipToWindow(range) : range;
  if (window_ && wanted.empty()) {
    // Nothing will ever come, so the host must not be left waiting.
    if (client().options().notify_request_done) OnInputRequestDone(*input_);
    return RangeResult::kStarted;
  }
  const bool partly_served = computed_ || !input_->window().empty();
  if (!std::exchange(computed_, true)) Recalc(*input_, input_->window());
  input_->RequestRange(wanted);
  return partly_served ? RangeResult::kPartlyServed : RangeResult::kStarted;
}

void OpDT::Recalc(OpInput& input, RecordRange changed) {
  if (PlaceWindow()) {
    CopyAnew();
  } else if (const RecordRange inside = ClipToWindow(changed); !inside.empty()) {
    CopyBars(input, inside);
  }
}

// What the old window held may now lie outside it, or belong to other records.
void OpDT::CopyAnew() {
  const RecordRange held = loaded();
  if (!held.empty()) fields().ClearRange(held);
  if (const RecordRange inside = ClipToWindow(input_->window()); !inside.empty()) CopyBars(*input_, inside);
  if (!held.empty()) NotifyRangeAdded(held);
}

OptionalText OpDT::GetTitle() const {
  const OptionalText inner = input_->FitTitle(kInnerTitleRoom);
  if (!inner) return std::nullopt;
  const auto text_of = [](const std::optional<Bound>& bound) { return bound ? std::string_view(bound->text) : ""; };
  return Format("DT(%s,%s,%s)", *inner, text_of(from_), text_of(to_));
}

}  // namespace velmora
