/*
 * Checks how the text of a request is split into an operator type, an expression, a bar interval,
 * a time range and trailing parameters. The cases go through one helper that parses into a fresh
 * request dated at a fixed noon, so whatever the text leaves out shows up as a known default. Most
 * are tables of a text and what must come out of it.
 */
#include "operators/framework/request/request_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

ETime Now() { return ETime::FromCalendar(2003, 6, 18, 12); }

// Empty when the text is refused. Callers that expect success use value(), which throws on a
// refusal and so fails the test.
std::optional<OpRequest> Parse(std::string_view text, const RequestRules& rules = {}) {
  OpRequest request(Now());
  return ParseRequest(request, text, rules) ? std::optional(request) : std::nullopt;
}

TEST(RequestParserTest, ClassifiesExpressions) {
  using enum OpType;
  // A binary expression is cut at its first operator outside brackets, and a comma takes the
  // operator's place: "A - B - C" gives "A, B - C". A minus with no blank before it belongs to the
  // symbol, as in "A-B". With no comma the type is kBAS, an empty interval means daily, and 1440
  // minutes count as a day.
  const struct {
    std::string_view text;
    OpType type;
    std::string_view expression;
  } kCases[] = {
      {"ABC", kBAS, "ABC"},
      {"  ABC ", kBAS, "ABC"},
      {"ABC,5", kIntraday, "ABC"},
      {"ABC,", kDaily, "ABC"},
      {"ABC,1440", kDaily, "ABC"},
      {"ABC,W", kPriceBars, "ABC"},
      {"(ABC - XYZ),5", kGroup, "(ABC - XYZ)"},
      {"(ABC)   * XYZ", kMultiply, "(ABC), XYZ"},
      {"A - B - C", kSubtract, "A, B - C"},
      {"A /B + C", kDivide, "A,B + C"},
      {"MA(A + B,Close,3) | C", kLargerVolume, "MA(A + B,Close,3), C"},
      {"A < 2", kLess, "A, 2"},
      {"A-B", kBAS, "A-B"},
      {"A \t+ B", kBAS, "A\t+ B"},
      {"ma(abc,close,10,0),5", kMA, "ma(abc,close,10,0)"},
      {"MACD(X,1,2,3)", kMACD, "MACD(X,1,2,3)"},
      {"OPTVOL(X)", kOptVol, "OPTVOL(X)"},
      {"VWAP(ABC),5", kIntraday, "VWAP(ABC)"},
      {"3M", kConst, "3M"},
      {".5,D", kConst, ".5"},
  };
  for (const auto& [text, type, expression] : kCases) {
    SCOPED_TRACE(text);
    const OpRequest request = Parse(text).value();
    EXPECT_EQ(request.type, type);
    EXPECT_EQ(request.expression(), expression);
    EXPECT_EQ(request.text(), text);
  }
  EXPECT_EQ(Parse("VWAP(ABC)", {.keywords = {.vwap = true}})->type, kVWAP);
}

TEST(RequestParserTest, RefusesWhatHasNoWellFormedExpression) {
  for (const std::string_view text : {"", "  ", ",5", "MA(ABC,5", "ABC),5"}) EXPECT_FALSE(Parse(text)) << text;
  EXPECT_TRUE(Parse(std::string(256, '(') + "A" + std::string(256, ')')));
  // Brackets may nest 256 deep, and one level more is refused.
  EXPECT_FALSE(Parse(std::string(257, '(') + "A" + std::string(257, ')')));
}

TEST(RequestParserTest, AnOperandKeepsTheTypeIntervalAndRangeItWasGiven) {
  OpRequest request = Parse("ABC,15:2,&EndETime=77").value().As(OpType::kTraces);
  // The second text has no interval or range of its own, so what the first parse left in the
  // request must survive.
  ASSERT_TRUE(ParseRequest(request, "A + B", {}));
  EXPECT_EQ(request.type, OpType::kTraces);
  EXPECT_EQ(request.expression(), "A + B");
  EXPECT_EQ(request.interval, (BarInterval{450, 0, 2}));
  EXPECT_EQ(request.range.end, ETime(77));
}

TEST(RequestParserTest, ReadsAndWritesIntervals) {
  // Lengths count 30 to the minute: 5 minutes are 150 and a day is 1440 * 30 = 43200. A week is 5
  // days, a month 20, a quarter 60 and a year 365. The last case would wrap to 0, which means
  // ticks. It is held at 143165576 * 30 = 4294967280 instead, the largest whole minute that fits
  // in 32 bits.
  const struct {
    std::string code;
    uint32_t length;
    std::string_view short_form;
    std::string_view long_form;
    uint32_t length_without_intraday;
  } kCases[] = {
      {"t", 0, "0", ", Ticks", 43200},
      {"0", 0, "0", ", Ticks", 43200},
      {"5:2", 150, "5:2", ", 5 minute (all sessions)", 43200},
      {" 5", 43200, "D", ", Daily", 43200},
      {"-5", 43200, "D", ", Daily", 43200},
      {"X", 43200, "D", ", Daily", 43200},
      {"D:3", 43200, "D:3", ", Daily (all sessions)", 43200},
      {"w", 216000, "W", ", Weekly", 216000},
      {"M", 864000, "M", ", Monthly", 864000},
      {"Q", 2592000, "Q", ", Quarterly", 2592000},
      {"Y", 15768000, "Y", ", Yearly", 15768000},
      {"2147483648", 4294967280, "143165576", ", 143165576 minute", 43200},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    const BarInterval interval = Parse("ABC," + c.code).value().interval;
    EXPECT_EQ(interval.length, c.length);
    EXPECT_EQ(FormatIntervalShort(interval), c.short_form);
    EXPECT_EQ(FormatIntervalLong(interval), c.long_form);
    EXPECT_EQ(Parse("ABC," + c.code, {.intraday_allowed = false})->interval, BarInterval{c.length_without_intraday});
  }
}

// Parameters start right after the first character of the code, so "15" leaves "5", and a code of
// one character with nothing behind it leaves the id at 0.
TEST(RequestParserTest, ParametersBeginInsideTheIntervalCode) {
  EXPECT_EQ(Parse("ABC,5")->parameters_id, 0u);
  EXPECT_EQ(Parse("ABC,15")->parameters(), "5");
  EXPECT_EQ(Parse("ABC,5,&Chunk=3")->parameters(), ",&Chunk=3");
  EXPECT_EQ(Parse("ABC,15,&BegETime=1000")->parameters(), "5,&BegETime=1000");
}

TEST(RequestParserTest, ReadsTheTimeRange) {
  const auto at = [](int day, int hours, int minutes) { return ETime::FromCalendar(2004, 1, day, hours, minutes); };
  // An ETime wins over a date given beside it, and the order of the parameters does not matter. A
  // begin date without a time means midnight, while an end date without one keeps the default's
  // time of day, here noon.
  const struct {
    std::string parameters;
    std::optional<ETime> begin;
    ETime end;
  } kCases[] = {
      {"", std::nullopt, Now()},
      {"&BegETime=3200000000&BegDate=01/02/2004&EndETime=3200000030", ETime(3'200'000'000), ETime(3'200'000'030)},
      {"&BegDate=01/02/2004", at(2, 0, 0), Now()},
      {"&EndDate=01/05/2004", std::nullopt, at(5, 12, 0)},
      {"&BegDate=010204&BegTime=09:30&EndTime=16:15&EndDate=01/05/2004", at(2, 9, 30), at(5, 16, 15)},
  };
  for (const auto& [parameters, begin, end] : kCases) {
    SCOPED_TRACE(parameters);
    const TimeRange range = Parse("ABC,5," + parameters).value().range;
    EXPECT_EQ(range.begin_given, begin.has_value());
    EXPECT_EQ(range.begin, begin ? begin->value() : 10);
    EXPECT_EQ(range.end, end);
    EXPECT_EQ(range.etime0, end);
  }
}

TEST(RequestParserTest, StripCharsKeepsTheBlankBeforeAnOperator) {
  // The blank before the minus stays because it tells a subtraction from a symbol such as "A-B";
  // the one before the bar goes.
  EXPECT_EQ(StripChars(" 'A' - B | C ", " '"), "A -B|C");
}

}  // namespace
}  // namespace velmora
