/*
 * Checks the text helpers: copying, comparing, formatting, number parsing, parameter lookup and
 * tokenizing. The cases concentrate on input that is cut short, malformed or out of range, and on
 * telling an empty result from none, which is nullopt. Only the tokenizer keeps state between
 * calls, so the order of calls within its tests matters.
 */
#include "foundation/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/find_param.h"
#include "foundation/numbers.h"
#include "foundation/tokenizer.h"

namespace velmora {
namespace {

using std::nullopt;

TEST(TextTest, CopiesNoMoreThanTheHostAllows) {
  char buffer[] = "......";
  EXPECT_FALSE(CopyText(buffer, 0, "abc"));
  EXPECT_FALSE(CopyText(buffer, -1, "abc"));
  EXPECT_FALSE(CopyText(nullptr, 9, "abc"));
  // The limit counts the terminator, so only "ab" fits. False reports the cut, and the characters
  // behind it stay untouched.
  EXPECT_FALSE(CopyText(buffer, 3, "abc"));
  EXPECT_THAT(buffer, testing::ElementsAre('a', 'b', 0, '.', '.', '.', 0));
  EXPECT_TRUE(CopyText(buffer, 4, "abc"));
}

TEST(TextTest, ComparesAndSplits) {
  EXPECT_LT(CompareIgnoreCase("abc", "ABD"), 0);
  // Bytes compare as unsigned. As a signed char, 0xE9 would be negative and sort before "z".
  EXPECT_GT(CompareIgnoreCase("\xE9", "z"), 0);
  EXPECT_TRUE(EndsWithIgnoreCase("Aliases.KEY", ".key"));
  EXPECT_FALSE(StartsWithIgnoreCase("a", "ab"));
  EXPECT_EQ(Trim("\t a b\r\n"), "a b");
  // An empty line in the middle counts, but the final line end does not start another line.
  EXPECT_THAT(SplitLines("a\r\n\nb\n"), testing::ElementsAre("a", "", "b"));
  EXPECT_EQ(StripLineEnd("a\r\n"), "a");
  EXPECT_EQ(StripLineEnd("a"), nullopt);
  EXPECT_EQ(StripLineEnd("\n"), nullopt);
}

TEST(TextTest, FormatsLikePrintf) {
  EXPECT_EQ(Format("%4d|%-4d|%04d|%+d|%.3d|%%", 1, 2, -3, 4, 5), "   1|2   |-003|+4|005|%");
  EXPECT_EQ(Format("%u %ld %d %02X %x", -1, INT64_MIN, uint8_t{200}, 10, 255),
            "4294967295 -9223372036854775808 200 0A ff");
  // The star takes the precision from the arguments, so 1 cuts "pq" to "p".
  EXPECT_EQ(Format("%c %3s %.2s %.*s", 'c', std::string("a"), std::string_view("xyz"), 1, "pq"), "c   a xy p");
  // Missing arguments print as an empty text and 0, and a lone percent sign at the end is dropped.
  EXPECT_EQ(Format("%s|%d|%"), "|0|");
}

TEST(NumbersTest, ReadsAsMuchAsMakesANumber) {
  EXPECT_EQ(ParseInt(" -12x"), -12);
  EXPECT_EQ(ParseInt("x12"), 0);
  EXPECT_EQ(ParseUnsigned("+3200000000&"), 3200000000u);
  const std::pair<std::string_view, double> cases[] = {{" +1.5)", 1.5}, {"-.25", -0.25},      {"2.e2", 200},
                                                       {"3e", 3},       {"1,5", 1},           {"nan", 0},
                                                       {"1e-999", 0},   {"-1e999", -HUGE_VAL}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDouble(text), value) << text;

  EXPECT_EQ(ParseExactInt("+12"), 12);
  EXPECT_EQ(ParseExactDouble("-1.5e1"), -15);
  // The exact forms want the whole text to be a number in range, so 1e999 is refused here, where
  // ParseDouble would give infinity.
  for (const auto text : {"", "12 ", "+-1", ".", "1e999"}) {
    EXPECT_EQ(ParseExactInt(text), nullopt) << text;
    EXPECT_EQ(ParseExactDouble(text), nullopt) << text;
  }
}

TEST(NumbersTest, PrintsAndNarrowsDoubles) {
  EXPECT_EQ(FormatFixed(-1.256, 2), "-1.26");
  // A sign, 309 digits, the point and six decimals make 317.
  EXPECT_EQ(FormatFixed(-1e308).size(), 317u);
  EXPECT_EQ(FormatSignificant(1234567.0), "1.23457e+06");
  // The fraction is dropped before the range is checked, so this still fits.
  EXPECT_EQ(TruncateTo<int32_t>(-2147483648.9), INT32_MIN);
  // 2^63 is one more than the largest int64_t, which itself turns into 2^63 when converted to
  // double.
  EXPECT_EQ(TruncateTo<int64_t>(0x1p63), nullopt);
  EXPECT_EQ(RoundTo<int32_t>(-2.5), -3);
  EXPECT_EQ(RoundTo<int32_t>(2147483647.5), nullopt);
  EXPECT_EQ(SaturateTo<uint8_t>(300), 255);
  EXPECT_EQ(SaturateTo<int32_t>(NAN), 0);
}

TEST(FindParamTest, LooksAtTheFirstOccurrenceOnly) {
  EXPECT_EQ(FindParam("&Chunk=5&FilterAsk=1", "&Chunk"), "5");
  EXPECT_EQ(FindParam("&Chunk=5&FilterAsk=1", "&FilterAsk"), "1");
  EXPECT_EQ(FindParam("&Chunk=&A=1", "&Chunk"), "");
  // In the first text the name is followed by an 's' and not by '=', and the search does not go on
  // to the later match.
  for (const auto text : {"&Chunks=5&Chunk=3", "&chunk=5", "&Chunk", "  /&Chunk=5"}) {
    EXPECT_EQ(FindParam(text, "&Chunk"), nullopt) << text;
  }
  EXPECT_EQ(FindParamPrefix("  settimer=20", "SetTimer"), "20");
  EXPECT_EQ(FindParamPrefix("x SetTimer=20", "SetTimer"), nullopt);
}

TEST(FindParamTest, ReadsSwitches) {
  // Trying both fallbacks shows which answers come from the text. The first digit decides, so 7 is
  // true and 01 false, and a word needs only to begin with true or false in any case.
  for (const bool fallback : {false, true}) {
    for (const auto text : {"K=7", "K=TRUEly"}) EXPECT_TRUE(FindParamBool(text, "K", fallback)) << text;
    for (const auto text : {"K=01", "K=False"}) EXPECT_FALSE(FindParamBool(text, "K", fallback)) << text;
    for (const auto text : {"K=yes", "K=", "L=1"}) EXPECT_EQ(FindParamBool(text, "K", fallback), fallback) << text;
  }
}

TEST(TokenizerTest, SplitsAtEveryDelimiter) {
  Tokenizer tokens("a,,b;c,d,e", ",;");
  EXPECT_EQ(tokens.NextToken(), "a");
  // The empty token between the two commas gives nullopt but is still consumed, so the next call
  // starts at "b".
  EXPECT_EQ(tokens.NextToken(), nullopt);
  // Two tokens are taken as one, with the delimiter between them kept.
  EXPECT_EQ(tokens.NextToken(2), "b;c");
  // Skip passes over "d" and returns the rest without consuming it.
  EXPECT_EQ(tokens.Skip(1), "e");
  EXPECT_EQ(tokens.NextToken(), "e");
  EXPECT_EQ(tokens.NextToken(), nullopt);
  tokens.set_empty_mode(true);
  EXPECT_EQ(tokens.NextToken(), "");
}

TEST(TokenizerTest, AClosingParenthesisIsADelimiterOnlyWhenItClosesNothing) {
  Tokenizer tokens("MA(F(X,1),10),5)rest", ",)");
  // Commas inside the nested parentheses do not split. The last parenthesis has no partner, so it
  // ends the "5".
  EXPECT_EQ(tokens.NextTokenOutsideParens(), "MA(F(X,1),10)");
  EXPECT_EQ(tokens.NextTokenOutsideParens(), "5");
  EXPECT_EQ(tokens.Rest(), "rest");
  ASSERT_TRUE(tokens.SetText("(a,b),,c"));
  // The empty token counts as one of the two skipped.
  EXPECT_EQ(tokens.SkipOutsideParens(2), "c");
}

}  // namespace
}  // namespace velmora
