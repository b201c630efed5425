/*
 * Hands through the bars of the expression between its outer parentheses: Init turns the inner
 * text into a request, Start opens it as the one input, and updates and texts go through that
 * input.
 */
#include "operators/data/op_group.h"

#include <string_view>

#include "foundation/text.h"

namespace velmora {
namespace {

// From the first "(" to the last ")"; empty without such a pair.
std::string_view InsideParentheses(std::string_view text) {
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  // Without a "(" `open` is npos, larger than any `close` that was found, so the comparison covers
  // that case as well as a ")" that comes first.
  if (close == std::string_view::npos || open > close) return {};
  return text.substr(open + 1, close - open - 1);
}

OptionalText InParentheses(const OptionalText& text) { return text ? OptionalText(Format("(%s)", *text)) : text; }

constexpr size_t kParentheses = 2;

}  // namespace

bool OpGroup::Init() {
  if (request().interval.length == BarInterval::kTicks) return false;
  inner_ = InnerRequest(InsideParentheses(request().expression()));
  return inner_.has_value();
}

bool OpGroup::Start() {
  input_ = OpenInput(*inner_);
  return input_ && AddFields();
}

RangeResult OpGroup::UpdateRange(RecordRange range) {
  RequestAndCompute({input_}, range);
  return RangeResult::kStarted;
}

OptionalText OpGroup::FitTitle(size_t room) const {
  // Checked first, as the unsigned subtraction below would wrap.
  if (room <= kParentheses) return std::nullopt;
  return InParentheses(input_->FitTitle(room - kParentheses));
}

OptionalText OpGroup::FitExpr(ExprForm form, size_t room) const {
  if (room <= kParentheses) return std::nullopt;
  return InParentheses(input_->FitExpr(form, room - kParentheses));
}

}  // namespace velmora
