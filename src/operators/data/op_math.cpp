/*
 * Computes one bar series from two operands, part by part, for bars of the same index. Init splits
 * the expression into two requests and Start opens them as inputs. UpdateRange asks both inputs
 * for a range; Recalc and OnInputTrimmed lead to Compute, which looks up the operation by the
 * operator's type in kOperations and stores what its function makes of the two bars. Parts that
 * cannot be worked out stay absent.
 */
#include "operators/data/op_math.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

#include "foundation/text.h"
#include "foundation/tokenizer.h"
#include "operators/framework/op_manager.h"

namespace velmora {
namespace {

using Bar = OpDerivedBars::Bar;
using enum OpDerivedBars::Part;

constexpr double kOneThird = 1.0 / 3.0;

// An operation can turn the order of the prices around.
void Reconcile(Bar& bar) {
  auto& high = bar[kHigh];
  auto& low = bar[kLow];
  for (const auto& price : {bar[kClose], bar[kOpen]}) {
    if (price && high) high = std::max(*high, *price);
    if (price && low) low = std::min(*low, *price);
  }
  // An open or close that is present now lies between low and high, so the swap matters for bars
  // that lack both: highs 10 - 5 and lows 8 - 1 give high 5 and low 7, which trade places.
  if (high && low && *high < *low) std::swap(high, low);
}

// Sums from left to right. The order shows in the last bit, so each caller keeps its own.
template <typename... Parts>
std::optional<double> Average(const Bar& bar, double weight, Parts... parts) {
  if (!(bar[parts] && ...)) return std::nullopt;
  return (... + *bar[parts]) * weight;
}

template <typename Operation>
Bar Arithmetic(const Bar& left, const Bar& right) {
  Bar bar;
  for (const auto part : {kOpen, kHigh, kLow, kClose, kVolume}) {
    // A zero divisor leaves just that part absent: a right bar with volume 0 still yields its
    // prices.
    const bool by_zero = std::is_same_v<Operation, std::divides<>> && right[part] == 0.0;
    if (left[part] && right[part] && !by_zero) bar[part] = Operation()(*left[part], *right[part]);
  }
  Reconcile(bar);
  // Taken from the reconciled prices rather than from the operands' own averages, so they fit this
  // bar's high and low. They must follow Reconcile.
  bar[kAvgHL] = Average(bar, 0.5, kHigh, kLow);
  bar[kAvgHLC] = Average(bar, kOneThird, kHigh, kLow, kClose);
  bar[kAvgOHLC] = Average(bar, 0.25, kHigh, kLow, kOpen, kClose);
  bar[kAvgOC] = Average(bar, 0.5, kOpen, kClose);
  return bar;
}

template <typename Holds>
Bar Comparison(const Bar& left, const Bar& right) {
  Bar bar;
  for (size_t part = 0; part < bar.size(); ++part) {
    if (left[part] && right[part]) bar[part] = Holds()(*left[part], *right[part]) ? 1.0 : 0.0;
  }
  return bar;
}

Bar LargerVolume(const Bar& left, const Bar& right) {
  // A missing volume counts as 0 and a tie goes to the right: 300 against 300 picks the right bar,
  // 300 against nothing the left.
  const bool left_wins = left[kVolume].value_or(0.0) > right[kVolume].value_or(0.0);
  const Bar& chosen = left_wins ? left : right;
  const Bar& other = left_wins ? right : left;
  Bar bar;
  if (left[kVolume] || right[kVolume]) bar[kVolume] = chosen[kVolume].value_or(0.0);
  // Filled price by price, so a bar can mix both operands where the chosen one has gaps.
  for (const auto part : {kOpen, kHigh, kLow, kClose}) bar[part] = chosen[part] ? chosen[part] : other[part];
  bar[kAvgHL] = Average(bar, 0.5, kHigh, kLow);
  bar[kAvgHLC] = Average(bar, kOneThird, kClose, kLow, kHigh);
  bar[kAvgOHLC] = Average(bar, 0.25, kOpen, kClose, kLow, kHigh);
  bar[kAvgOC] = Average(bar, 0.5, kOpen, kClose);
  return bar;
}

struct InfixOperation {
  OpType type;
  char sign;
  Bar (*combine)(const Bar& left, const Bar& right);
  std::optional<PriceType> price_type = std::nullopt;  // Without one: that of the operands, if they agree.
};

constexpr InfixOperation kOperations[] = {
    {OpType::kMultiply, '*', Arithmetic<std::multiplies<>>},
    {OpType::kDivide, '/', Arithmetic<std::divides<>>, kPriceType4Decimals},
    {OpType::kAdd, '+', Arithmetic<std::plus<>>},
    {OpType::kSubtract, '-', Arithmetic<std::minus<>>},
    {OpType::kLess, '<', Comparison<std::less<>>, kPriceTypeInteger},
    {OpType::kGreater, '>', Comparison<std::greater<>>, kPriceTypeInteger},
    {OpType::kLargerVolume, '|', LargerVolume},
};

// The type must have a row in kOperations, as the result of the search is dereferenced directly.
const InfixOperation& OperationOf(OpType type) { return *std::ranges::find(kOperations, type, &InfixOperation::type); }

}  // namespace

bool OpMath::Init() {
  if (request().interval.length == BarInterval::kTicks) return false;
  Tokenizer operands(request().expression(), ",");
  // The split is at the first comma outside parentheses. Later commas belong to the right operand,
  // so a left operand with commas of its own needs parentheses around them.
  left_request_ = OperandRequest(operands.NextTokenOutsideParens().value_or(""));
  right_request_ = OperandRequest(operands.Rest());
  return left_request_ && right_request_;
}

// Unlike a group's inner expression, an operand keeps the range and the parameters.
std::optional<OpRequest> OpMath::OperandRequest(std::string_view text) const {
  return manager().Parse(text, request().As(OpType::kNone));
}

bool OpMath::Start() {
  left_ = OpenInput(*left_request_);
  right_ = left_ ? OpenInput(*right_request_) : nullptr;
  return right_ && AddFields();
}

RangeResult OpMath::UpdateRange(RecordRange range) {
  RequestAndCompute({left_, right_}, range);
  return RangeResult::kStarted;
}

// The bars past the operand's new end go, but for those that the other operand still holds: they are worked out anew.
void OpMath::OnInputTrimmed(OpInput& /*operand*/, RecordIndex last) {
  // With bars loaded up to 10, one operand trimmed to 4 and the other holding up to 7, bars 5 to
  // 10 are lost: 8 to 10 are dropped, and 5 to 7 are cleared and computed again. If neither
  // operand names a newest bar, nothing is dropped and the whole lost range is redone.
  const RecordRange lost = loaded().Overlap({last + 1, kMaxRecordIndex});
  if (lost.empty()) return;
  const RecordIndex newest = NewestHeldBar().value_or(lost.last);
  DropRecordsAfter(newest);
  const RecordRange redone = lost.Overlap({lost.first, newest});
  if (redone.empty()) return;
  fields().ClearRange(redone);
  // The sets must hear of the bars that lost their values, even if none is stored again.
  if (!Compute(redone)) NotifyRangeAdded(redone);
}

std::optional<RecordIndex> OpMath::NewestHeldBar() const {
  std::optional<RecordIndex> newest;
  for (const OpInput* operand : {left_, right_}) {
    const RecordRange window = operand->window();
    if (operand->series().type() == OpType::kConst || window.empty()) continue;
    newest = std::max(newest.value_or(window.last), window.last);
  }
  return newest;
}

bool OpMath::Compute(RecordRange range) {
  const InfixOperation& operation = OperationOf(type());
  const BarReader left = BarsOf(*left_);
  const BarReader right = BarsOf(*right_);
  // Operands that have no data yet only guess their types.
  if (price_type() == kPriceTypeInteger || loaded().empty()) {
    // kPriceTypeInteger also stands for operands that disagree, so a series of that type is judged
    // anew at the next call. Another type stays once bars are loaded.
    const PriceType common = left.price_type() == right.price_type() ? left.price_type() : kPriceTypeInteger;
    set_price_type(operation.price_type.value_or(common));
  }
  return StoreBars(range, [&](RecordIndex index) { return operation.combine(left.At(index), right.At(index)); });
}

TimeIndex OpMath::GetIndex(ETime time) const {
  const TimeIndex on_left = left_->GetIndex(time);
  // GetIndex returns an index in either case, so reading a time back is what shows whether the
  // left operand has times.
  if (left_->GetETime(on_left.index, WhichTime::kOpen)) return on_left;
  const TimeIndex on_right = right_->GetIndex(time);
  return right_->GetETime(on_right.index, WhichTime::kOpen) ? on_right : on_left;
}

std::optional<ETime> OpMath::GetETime(RecordIndex index, WhichTime which) const {
  const std::optional<ETime> time = left_->GetETime(index, which);
  return time ? time : right_->GetETime(index, which);
}

std::string OpMath::Sign() const { return {' ', OperationOf(type()).sign}; }

}  // namespace velmora
