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
  if (!input_ || !AddFields()) return false;
  if (from_) window_.first = FirstRecordFrom(from_->time);
  if (to_) window_.last = input_->GetIndex(to_->time).index;
  return true;
}

// For a time between sessions a series answers with the bar before it, which lies outside the window.
RecordIndex OpDT::FirstRecordFrom(ETime time) const {
  const TimeIndex found = input_->GetIndex(time);
  const bool is_before = found.inexact && input_->GetETime(found.index, WhichTime::kOpen).value_or(time) < time;
  return is_before ? found.index + 1 : found.index;
}

RangeResult OpDT::UpdateRange(RecordRange range) {
  const RecordRange wanted = ClipToWindow(range);
  if (wanted.empty()) {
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
  if (const RecordRange inside = ClipToWindow(changed); !inside.empty()) CopyBars(input, inside);
}

OptionalText OpDT::GetTitle() const {
  const OptionalText inner = input_->FitTitle(kInnerTitleRoom);
  if (!inner) return std::nullopt;
  const auto text_of = [](const std::optional<Bound>& bound) { return bound ? std::string_view(bound->text) : ""; };
  return Format("DT(%s,%s,%s)", *inner, text_of(from_), text_of(to_));
}

}  // namespace velmora
