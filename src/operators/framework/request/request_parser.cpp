#include "operators/framework/request/request_parser.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "foundation/find_param.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "operators/framework/request/indicator_keyword_table.h"

namespace velmora {
namespace {

constexpr size_t kNowhere = std::string_view::npos;

struct NamedInterval {
  char letter;
  uint32_t length;
  std::string_view name;
};

constexpr NamedInterval kNamedIntervals[] = {
    {'D', BarInterval::kDaily, "Daily"},     {'W', BarInterval::kWeekly, "Weekly"},
    {'M', BarInterval::kMonthly, "Monthly"}, {'Q', BarInterval::kQuarterly, "Quarterly"},
    {'Y', BarInterval::kYearly, "Yearly"},
};

struct InfixOperator {
  char sign;
  OpType type;
};

constexpr InfixOperator kInfixOperators[] = {
    {'*', OpType::kMultiply}, {'/', OpType::kDivide},  {'+', OpType::kAdd},          {'-', OpType::kSubtract},
    {'<', OpType::kLess},     {'>', OpType::kGreater}, {'|', OpType::kLargerVolume},
};

template <typename Row, size_t kRows, typename Value>
const Row* FindRow(const Row (&table)[kRows], Value Row::*column, Value value) {
  const Row* row = std::ranges::find(table, value, column);
  return row == std::end(table) ? nullptr : row;
}

int DepthChange(char c) { return (c == '(') - (c == ')'); }

// The first position outside all parentheses that `wanted` accepts. The end of the text counts as a position.
template <typename Wanted>
size_t FindOutsideParentheses(std::string_view text, Wanted wanted) {
  int depth = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    const int change = at < text.size() ? DepthChange(text[at]) : 0;
    depth += change;
    if (change == 0 && depth == 0 && wanted(at)) return at;
  }
  return kNowhere;
}

bool IsNestedTooDeeply(std::string_view text) {
  int depth = 0;
  return std::ranges::any_of(text, [&](char c) { return (depth += DepthChange(c)) > kMaxNesting; });
}

bool IsGroup(std::string_view expression) {
  const auto printable = [&](size_t at) {
    return at < expression.size() && expression[at] >= ' ' && expression[at] <= '~';
  };
  return expression.front() == '(' && FindOutsideParentheses(expression, printable) == kNowhere;
}

// Only a sign that follows a blank is an operator: "A-B" is a symbol.
size_t FindInfixOperator(std::string_view expression) {
  return FindOutsideParentheses(expression, [&](size_t at) {
    return at > 0 && at < expression.size() && expression[at - 1] == ' ' &&
           FindRow(kInfixOperators, &InfixOperator::sign, expression[at]);
  });
}

OpType TypeOfOperand(std::string_view expression, const KeywordGates& gates) {
  for (const IndicatorKeyword& keyword : kIndicatorKeywordTable) {
    if ((!keyword.gate || gates.*keyword.gate) && StartsWithIgnoreCase(expression, keyword.text)) return keyword.type;
  }
  return IsDigit(expression.front()) || expression.front() == '.' ? OpType::kConst : OpType::kNone;
}

OpType TypeOfSymbol(const BarInterval& interval) {
  if (interval.length == BarInterval::kTicks) return OpType::kBAS;
  if (interval.length < BarInterval::kDaily) return OpType::kIntraday;
  return interval.length == BarInterval::kDaily ? OpType::kDaily : OpType::kPriceBars;
}

bool SetExpression(OpRequest& request, OpType type, std::string_view expression) {
  request.type = type;
  request.expression_id = GlobalDictionary().FindOrAdd(expression);
  return request.expression_id != 0;
}

// Reads what follows the expression's comma.
void ParseIntervalAndParameters(OpRequest& request, std::string_view text, bool intraday_allowed) {
  const auto anywhere = [](size_t) { return true; };
  const size_t code = FindOutsideParentheses(text, anywhere);
  if (code == kNowhere) return;
  ParseInterval(request.interval, text, intraday_allowed);
  if (code == text.size()) return;

  // Deliberately from the code's second character on: the text is part of what operators are shared by.
  const std::string_view parameters = text.substr(code + 1);
  if (FindOutsideParentheses(parameters, anywhere) == kNowhere) return;
  request.parameters_id = GlobalDictionary().FindOrAdd(parameters);
  ParseRangeParams(request.range, parameters);
}

uint32_t LengthOfMinutes(std::string_view digits) {
  constexpr uint32_t kMostMinutes = std::numeric_limits<uint32_t>::max() / ETime::kMinute;
  return std::min(SaturateTo<uint32_t>(ParseDouble(digits)), kMostMinutes) * ETime::kMinute;
}

// `time` as changed by the keys that begin with `prefix`; nothing when the text has none of them.
std::optional<ETime> ParseTimeParams(std::string_view text, const std::string& prefix, ETime time) {
  if (const auto value = FindParam(text, prefix + "ETime")) return ETime(ParseUnsigned(*value));
  const auto date = FindParam(text, prefix + "Date");
  const auto time_of_day = FindParam(text, prefix + "Time");
  if (!date && !time_of_day) return std::nullopt;
  if (date) time.Parse(*date, /*date=*/true, /*time=*/false);
  if (time_of_day) time.Parse(*time_of_day, /*date=*/false, /*time=*/true);
  return time;
}

bool HasAllSessions(const BarInterval& interval) { return interval.sessions >= 2; }

}  // namespace

bool ParseRequest(OpRequest& request, std::string_view text, const RequestRules& rules) {
  request.text_id = GlobalDictionary().FindOrAdd(text);
  const std::string squeezed = SqueezeBlanks(text);
  const std::string_view parts = squeezed;
  const size_t end = FindOutsideParentheses(parts, [&](size_t at) { return at == parts.size() || parts[at] == ','; });
  if (end == kNowhere || IsNestedTooDeeply(parts)) return false;
  if (!ClassifyExpression(request, parts.substr(0, end), rules.keywords)) return false;
  if (end < parts.size()) ParseIntervalAndParameters(request, parts.substr(end + 1), rules.intraday_allowed);
  if (request.type == OpType::kNone) request.type = TypeOfSymbol(request.interval);
  return true;
}

bool ClassifyExpression(OpRequest& request, std::string_view expression, const KeywordGates& keywords) {
  if (expression.empty()) return false;
  if (request.type != OpType::kNone) return SetExpression(request, request.type, expression);
  if (IsGroup(expression)) return SetExpression(request, OpType::kGroup, expression);
  // The first sign splits, so operators have no precedence and associate to the right.
  if (const size_t sign = FindInfixOperator(expression); sign != kNowhere) {
    return SetExpression(request, FindRow(kInfixOperators, &InfixOperator::sign, expression[sign])->type,
                         Format("%s,%s", expression.substr(0, sign - 1), expression.substr(sign + 1)));
  }
  return SetExpression(request, TypeOfOperand(expression, keywords), expression);
}

void ParseInterval(BarInterval& interval, std::string_view text, bool intraday_allowed) {
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  const char letter = !text.empty() && IsLetter(text.front()) ? ToUpper(text.front()) : '\0';
  const NamedInterval* named = FindRow(kNamedIntervals, &NamedInterval::letter, letter);
  interval.length = named ? named->length : BarInterval::kDaily;
  if (!intraday_allowed) return;

  if (letter == 'T') interval.length = BarInterval::kTicks;
  if (!digits.empty()) interval.length = LengthOfMinutes(digits);
  const std::string_view rest = text.substr(letter ? 1 : digits.size());
  if (rest.starts_with(':')) interval.sessions = static_cast<uint8_t>(ParseInt(rest.substr(1)));
}

void ParseRangeParams(TimeRange& range, std::string_view text) {
  if (const auto begin = ParseTimeParams(text, "&Beg", ETime(range.begin_given ? range.begin : 0))) {
    range.begin_given = true;
    range.begin = begin->value();
  }
  if (const auto end = ParseTimeParams(text, "&End", range.end)) {
    range.end_given = true;
    range.end = *end;
  }
  range.etime0 = range.end;
}

std::string FormatIntervalLong(const BarInterval& interval) {
  std::string text = Format(", %d minute", interval.length / ETime::kMinute);
  if (interval.length == BarInterval::kTicks) text = ", Ticks";
  if (const auto* named = FindRow(kNamedIntervals, &NamedInterval::length, interval.length)) {
    text = Format(", %s", named->name);
  }
  return HasAllSessions(interval) ? text + " (all sessions)" : text;
}

std::string FormatIntervalShort(const BarInterval& interval) {
  const auto* named = FindRow(kNamedIntervals, &NamedInterval::length, interval.length);
  const std::string code = named ? std::string(1, named->letter) : Format("%d", interval.length / ETime::kMinute);
  return HasAllSessions(interval) ? code + Format(":%d", interval.sessions) : code;
}

std::string SqueezeBlanks(std::string_view text) {
  std::string squeezed;
  for (const char c : Trim(text)) {
    if (IsSpace(c) && IsSpace(squeezed.back())) squeezed.pop_back();
    squeezed += c;
  }
  return squeezed;
}

std::string StripChars(std::string_view text, std::string_view set) {
  std::string stripped;
  for (size_t at = 0; at < text.size(); ++at) {
    const bool before_operator = text[at] == ' ' && text.substr(at + 1, 1).find_first_of("+-/*<>") == 0;
    if (before_operator || set.find(text[at]) == kNowhere) stripped += text[at];
  }
  return stripped;
}

}  // namespace velmora
