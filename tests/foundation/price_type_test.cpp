/*
 * Checks how an integer price is printed, parsed and converted according to its type, which tells
 * what one unit is worth. Most tests run a table of cases through one function and name the
 * failing case. Together they pin down the edges: signs on zero whole parts, values at the ends of
 * int32_t, and the direction in which lost digits are rounded. Only the date test changes shared
 * state, the time zone, and it puts that back.
 */
#include "foundation/price_type.h"

#include <gtest/gtest.h>

#include "foundation/etime.h"
#include "foundation/time_zone.h"

namespace velmora {
namespace {

struct PriceText {
  PriceType type;
  int32_t value;
  std::string_view text;
};

TEST(PriceTypeTest, Formats) {
  // Type 3 counts eighths, so 12 is 1 1/2, and -4 keeps its sign although the whole part is
  // missing. Type 32 counts 256ths but shows 32nds and tenths of them: 25476 is 99 * 256 + 132,
  // and 132 / 8 = 16.5 prints as 165. INT32_MIN recurs because its magnitude does not fit in
  // int32_t, so a plain negation would overflow.
  const PriceText cases[] = {
      {0, -7, "-7"},
      {255, 7, "7"},
      {3, 12, "1 1/2"},
      {3, 4, " 1/2"},
      {3, -4, "- 1/2"},
      {3, -13, "-1 5/8"},
      {3, 16, "2"},
      {1, INT32_MIN, "-1073741824"},
      {12, 1234, "12.34"},
      {14, -5, "-0.0005"},
      {12, 0, "0.00"},
      {20, INT32_MIN, "-0.2147483648"},
      {22, 5, "500"},
      {25, 1, "1000000"},
      {25, 0, "0"},
      {30, INT32_MIN, "-214748364800000000000"},
      {31, -100, "- ^50"},
      {31, 258, "1 ^01"},
      {32, 25476, "99 165"},
      {32, -8, "- 010"},
      {33, 258, "1 002"},
      {33, 259, "1 007"},
      {33, 260, "1 005"},
      {33, 261, "1 000"},
      {36, 4, " \"1"},
      {37, 25472, "99 '16"},
      {35, 256, "1.00"},
      {200, -32, "-0.13"},
      {42, 999, "999"},
      {42, -1234567, "-1,234,567"},
      {42, 100000, "100,000"},
      {42, INT32_MIN, "-2,147,483,648"},
  };
  // The unary plus promotes the type to int, so that a failure shows a number and not a character.
  for (const auto& [type, value, text] : cases) EXPECT_EQ(FormatPrice(value, type), text) << +type;
}

TEST(PriceTypeTest, ShowsDatesAndTimesInTheTimeZone) {
  const auto value = static_cast<int32_t>(ETime::FromCalendar(2003, 7, 4, 0, 30, 6).value());
  // An hour back from 00:30:06 on July 4 also crosses midnight, so the date must change along with
  // the time.
  SetTimeZoneMinutes(-60);
  EXPECT_EQ(FormatPrice(value, kPriceTypeDate), "07/03/03");
  EXPECT_EQ(FormatPrice(value, kPriceTypeTime), "23:30:06");
  // The zone outlives this test. The checks above are EXPECTs, which do not return early, so this
  // line is reached even when they fail.
  SetTimeZoneMinutes(0);
}

TEST(PriceTypeTest, Parses) {
  // As a double, 0.29 * 100 falls just below 29, so plain truncation would give 28. Digits beyond
  // the type's precision are dropped towards zero, as in -.2999. A second number without a
  // denominator counts units of the type: "12 3" in eighths is 96 + 3. In the last case 1000000000
  // * 1024 needs more than 32 bits before the division brings it to 512.
  const PriceText cases[] = {
      {42, -1234567, " -1,234,567"},
      {12, 29, "0.29"},
      {12, -29, "-.2999"},
      {12, 150, "15e-1x"},
      {12, 0, "1e-999"},
      {22, 12, "1299"},
      {25, 3, "3000000"},
      {3, -99, "-12 3/8"},
      {3, 96, "$12"},
      {3, 99, "12 3"},
      {3, -3, "-3 /8"},
      {3, 98, "12.3"},
      {3, 4, ".5"},
      {3, 0, "none"},
      {37, 25472, "99 16/32"},
      {37, 25472, "99 '16"},
      {31, 258, "1 ^01"},
      {32, 260, "1 1"},
      {38, 288, "1 1/0"},
      {40, 0, "12"},
      {10, 512, "1000000000/2000000000"},
  };
  for (const auto& [type, value, text] : cases) EXPECT_EQ(ParsePrice(text, type), value) << text;
}

TEST(PriceTypeTest, ReadsBackWhatItPrints) {
  for (PriceType type = 0; type <= kPriceTypeLastMultiplier; ++type) {
    // 29 and 57 are values that come out one too low in hundredths if a double product is merely
    // truncated.
    for (const int32_t value : {0, 1, -1, 29, 57, -1023, 123456789, INT32_MAX, INT32_MIN}) {
      EXPECT_EQ(ParsePrice(FormatPrice(value, type), type), value) << +type;
    }
  }
}

TEST(PriceTypeTest, Converts) {
  using enum PriceConversion;
  const struct {
    PriceType from;
    PriceType to;
    int32_t value;
    int32_t truncated;
    int32_t rounded;
    // Halving steps round down, so -13 eighths become -4 halves, not -3. From decimals to
    // fractions the nearest value is taken even without rounding: 1.62 * 8 = 12.96 gives 13.
    // Scaling up wraps in 32 bits, which turns INT32_MAX * 10 into -10. Rounding sends an exact
    // half upwards, so -123.5 gives -123. A pair that is not converted leaves the value as it was.
    PriceConversion status;
  } cases[] = {
      {12, 255, 5, 5, 5, kConverted},
      {255, 12, 5, 5, 5, kConverted},
      {255, 3, 5, 40, 40, kScaledUp},
      {3, 37, -1, -32, -32, kScaledUp},
      {3, 1, -13, -4, -4, kConverted},
      {3, 12, -13, -162, -162, kConverted},
      {10, 19, 1023, 999023437, 999023437, kConverted},
      {3, 20, 1, 1250000000, 1250000000, kConverted},
      {20, 3, 1250000000, 1, 1, kConverted},
      {12, 3, 162, 13, 13, kConverted},
      {12, 1, -25, 0, 0, kConverted},
      {12, 1, 25, 1, 1, kConverted},
      {0, 12, 7, 700, 700, kScaledUp},
      {11, 12, INT32_MAX, -10, -10, kScaledUp},
      {12, 0, 199, 1, 2, kConverted},
      {14, 12, -12355, -123, -124, kConverted},
      {14, 12, -12350, -123, -123, kConverted},
      {12, 11, INT32_MAX, 214748364, 214748365, kConverted},
      {21, 0, 5, 5, 5, kNotConverted},
      {12, 21, 5, 5, 5, kNotConverted},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(testing::Message() << +expected.from << " to " << +expected.to);
    // Both functions write their result over their input, so each needs its own copy.
    int32_t truncated = expected.value;
    int32_t rounded = expected.value;
    EXPECT_EQ(ConvertPrice(expected.from, expected.to, &truncated), expected.status);
    EXPECT_EQ(ConvertPriceRounded(expected.from, expected.to, &rounded, true), expected.status);
    EXPECT_EQ(truncated, expected.truncated);
    EXPECT_EQ(rounded, expected.rounded);
  }
}

TEST(PriceTypeTest, KnowsWhatAUnitIsWorth) {
  // Scale and factor agree for fractions such as types 3 and 31 but part elsewhere: type 12 has
  // 0.01 and 1, type 42 has 1 and 1/256.
  const std::tuple<PriceType, double, double> cases[] = {{3, 0.125, 0.125},          {12, 0.01, 1},      {25, 1e6, 1},
                                                         {31, 1.0 / 256, 1.0 / 256}, {42, 1, 1.0 / 256}, {255, 1, 1}};
  for (const auto& [type, scale, factor] : cases) {
    EXPECT_EQ(PriceTypeScale(type), scale) << +type;
    EXPECT_EQ(PriceTypeFactor(type), factor) << +type;
  }
}

TEST(PriceTypeTest, KnowsWhichTypeIsFiner) {
  using Pairs = std::initializer_list<std::pair<PriceType, PriceType>>;
  // The order of arguments counts: sixteenths after eighths, {3, 4}, gives true, while a type
  // against itself gives false.
  for (const auto& [a, b] : Pairs{{3, 4}, {255, 1}, {0, 30}, {37, 11}, {3, 37}, {12, 14}}) {
    EXPECT_TRUE(ComparePriceTypes(a, b)) << +a << ' ' << +b;
  }
  for (const auto& [a, b] : Pairs{{0, 255}, {4, 4}, {3, 12}, {8, 21}, {12, 0}, {11, 10}, {12, 21}, {21, 22}}) {
    EXPECT_FALSE(ComparePriceTypes(a, b)) << +a << ' ' << +b;
  }
}

TEST(PriceTypeTest, StripsLeadingZeros) {
  // The point goes along with the zeros before it, but the sign and the trailing zero stay. A text
  // that starts with the point is left alone.
  EXPECT_EQ(StripLeadingZeros("-0.050"), "-50");
  EXPECT_EQ(StripLeadingZeros("0.00"), "");
  EXPECT_EQ(StripLeadingZeros(".05"), ".05");
}

}  // namespace
}  // namespace velmora
