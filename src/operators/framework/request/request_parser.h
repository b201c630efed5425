#pragma once

#include <string>
#include <string_view>

#include "client/client_options.h"
#include "foundation/bar_interval.h"
#include "operators/framework/request/op_request.h"

// The request language: "EXPRESSION,INTERVAL,&Key=value&...". See docs/requests.md.

namespace velmora {

// How deep expressions may be nested.
inline constexpr int kMaxNesting = 256;

// What the account and the build allow a request to say.
struct RequestRules {
  KeywordGates keywords;
  bool intraday_allowed = true;
};

// Fills `request` from a text. What the text does not name (interval, parameters, range) stays as it was, and so does
// a type that is already set. False when the text has no well-formed expression.
[[nodiscard]] bool ParseRequest(OpRequest& request, std::string_view text, const RequestRules& rules);

// Sets the type and the expression of a request; a plain symbol gets no type. False for an empty expression.
[[nodiscard]] bool ClassifyExpression(OpRequest& request, std::string_view expression, const KeywordGates& keywords);

// Reads the interval code at the start of a text. What is not understood, or not allowed, means daily bars.
void ParseInterval(BarInterval& interval, std::string_view text, bool intraday_allowed);

void ParseRangeParams(TimeRange& range, std::string_view text);

// ", 5 minute (all sessions)", to follow a title.
std::string FormatIntervalLong(const BarInterval& interval);
// "5:2", which ParseInterval reads back.
std::string FormatIntervalShort(const BarInterval& interval);

// The text without white space at its ends, and with only the last character of each run of it inside.
std::string SqueezeBlanks(std::string_view text);
// The text without the characters of `set`, except for a blank that stands before an operator.
std::string StripChars(std::string_view text, std::string_view set);

}  // namespace velmora
