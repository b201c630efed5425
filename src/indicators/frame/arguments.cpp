#include "indicators/frame/arguments.h"

#include <cmath>
#include <string>

#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {
namespace {

// From behind the first '(' up to its ')'.
std::string_view ArgumentList(std::string_view call) {
  const size_t open = call.find('(');
  int depth = 0;
  for (size_t at = open; at < call.size(); ++at) {
    depth += (call[at] == '(') - (call[at] == ')');
    if (depth == 0) return call.substr(open + 1, at - open - 1);
  }
  return {};
}

// As ParseInt, but without wrapping.
double LeadingInteger(std::string_view text) { return ParseDouble(text.substr(0, text.find_first_of(".eE"))); }

}  // namespace

// The parenthesis stays on, which makes the empty last argument of "JMA(ABC,Close,7,)" a 0 and not a missing one.
Arguments::Arguments(std::string_view call) : all_(ArgumentList(call)), tokens_(std::string(all_) + ')', ",") {
  input_ = Text();
}

std::string_view Arguments::Text() {
  std::string_view text = Next();
  if (tokens_.AtEnd() && text.ends_with(')')) text.remove_suffix(1);
  Require(!text.empty());
  return text;
}

std::string_view Arguments::FieldName(size_t longest) {
  const std::string_view name = Text();
  Require(name.size() <= longest);
  return name;
}

int32_t Arguments::Length() {
  const int32_t length = Integer();
  Require(length >= 1);
  return length;
}

bool Arguments::Flag() { return LeadingInteger(Next()) != 0; }

bool Arguments::OptionalFlag() { return LeadingInteger(NextIfAny()) != 0; }

std::string_view Arguments::NextIfAny() { return tokens_.NextTokenOutsideParens().value_or(""); }

std::string_view Arguments::Next() {
  const std::string_view token = NextIfAny();
  Require(!token.empty());
  return token;
}

int32_t Arguments::ToInteger(std::string_view text) {
  const double value = LeadingInteger(text);
  Require(std::abs(value) <= kLargestInteger);
  return ok_ ? static_cast<int32_t>(value) : 0;
}

double Arguments::ToReal(std::string_view text) {
  const double value = ParseDouble(text);
  Require(std::isfinite(value));
  return value;
}

}  // namespace velmora
