/*
 * Turns integer prices into text and back, the price type choosing the notation. The integer
 * counts units of that type: 256ths of a whole for bonds, powers of two for fractions, powers of
 * ten for decimals and multipliers. FormatPrice and ParsePrice test the same families of codes
 * before they turn to single ones, so a change to one usually concerns the other. Dates and times
 * are only printed; ParsePrice gives 0 for them.
 */
#include <algorithm>
#include <numeric>
#include <utility>

#include "foundation/etime.h"
#include "foundation/numbers.h"
#include "foundation/price_type.h"
#include "foundation/text.h"
#include "foundation/time_zone.h"

// Prices are printed and read with integer arithmetic alone, so that every target gives the same result.

namespace velmora {
namespace {

constexpr uint16_t kBondWhole = 256;
constexpr std::string_view kDigits = "0123456789";

// Printed apart from the magnitude, so the minus survives when the whole part is 0 and the lowest
// i32 needs no special case.
std::string_view Sign(int32_t value) { return value < 0 ? "-" : ""; }

// Of a decimal or multiplier code: a unit is 10 to this power.
int UnitExponent(PriceType type) {
  constexpr int kMissingMultiplier = 5;
  // The one-decimal code gives -1, a unit of 0.1, and the next code -2.
  if (IsDecimalPriceType(type)) return kPriceType1Decimal - 1 - type;
  const int exponent = type - kPriceTypeFirstMultiplier + 1;
  // The multipliers run 10, 100, 1000, 10000 and then 1000000: there is no code for 10 to the 5th,
  // so later ones move up by one.
  return exponent < kMissingMultiplier ? exponent : exponent + 1;
}

// Without a whole part the blank stays: " 1/2" and "- 1/2".
std::string WholeAndPart(int32_t value, uint32_t whole, std::string_view part) {
  return whole == 0 ? Format("%s %s", Sign(value), part) : Format("%s%u %s", Sign(value), whole, part);
}

std::string FormatFraction(int32_t value, uint32_t denominator) {
  const uint32_t whole = Magnitude(value) / denominator;
  const uint32_t numerator = Magnitude(value) % denominator;
  if (numerator == 0) return Format("%s%u", Sign(value), whole);
  // Reduced to lowest terms: 12 eighths print as "1 1/2", and -11 eighths as "-1 3/8".
  const uint32_t common = std::gcd(numerator, denominator);
  return WholeAndPart(value, whole, Format("%u/%u", numerator / common, denominator / common));
}

// "99 '16": a mark and the count of parts, which has two digits only behind a whole part.
std::string FormatMarkedBond(int32_t value, char mark, uint32_t parts) {
  const uint32_t whole = Magnitude(value) / kBondWhole;
  // For 32nds a part is 8 units. 25472 is 99 * 256 + 128, which prints as "99 '16"; a remainder
  // smaller than a part is dropped.
  const uint32_t count = Magnitude(value) % kBondWhole / (kBondWhole / parts);
  return WholeAndPart(value, whole, Format(whole == 0 ? "%c%u" : "%c%02u", mark, count));
}

// "99 165": 32nds, and one digit for the eighths of a 32nd that are left.
std::string FormatSplit32nds(int32_t value, std::string_view digit_by_eighths) {
  const uint32_t part = Magnitude(value) % kBondWhole;
  // 25476 leaves 132, which is 16 parts and 4 eighths. With the digits for halves that prints "99
  // 165".
  return WholeAndPart(value, Magnitude(value) / kBondWhole, Format("%02u%c", part / 8, digit_by_eighths[part % 8]));
}

std::string FormatPowerOfTen(int32_t value, int exponent) {
  // Zeros are appended rather than multiplied in, so nothing can overflow: 12 with exponent 2
  // gives "1200". Zero stays "0".
  if (exponent > 0) return Format("%d", value).append(value == 0 ? 0 : static_cast<size_t>(exponent), '0');
  const auto places = static_cast<size_t>(-exponent);
  // Padding to one digit more than the places guarantees a digit before the point: 5 with exponent
  // -2 becomes "005", then "0.05".
  std::string text = Format("%s%.*u", Sign(value), places + 1, Magnitude(value));
  return text.insert(text.size() - places, 1, '.');
}

std::string Format256thsAsDecimal(int32_t value) {
  // Adding half of 256 rounds to the nearest hundredth, which may carry into the whole: 255 gives
  // 25628 / 256 = 100, printed as "1.00". The product needs 64 bits.
  const uint64_t hundredths = (uint64_t{Magnitude(value)} * 100 + kBondWhole / 2) / kBondWhole;
  return Format("%s%u.%02u", Sign(value), hundredths / 100, hundredths % 100);
}

std::string FormatThousands(int32_t value) {
  std::string digits = Format("%u", Magnitude(value));
  // Works from the right, so a new comma does not shift the places still to come. Stopping at 3
  // avoids a leading comma: "123456" becomes "123,456".
  for (size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, 1, ',');
  return digits.insert(0, Sign(value));
}

ETime InTimeZone(int32_t value) {
  // Unsigned addition, so a negative zone offset wraps round to the right minute.
  return ETime(static_cast<uint32_t>(value) + static_cast<uint32_t>(TimeZoneMinutes()) * ETime::kMinute);
}

std::string FormatShortDate(ETime time) {
  const ETime::Date date = time.GetDate();
  return Format("%02d/%02d/%02d", date.month, date.day, date.year % 100);
}

int32_t ParseWithoutCommas(std::string_view text) {
  constexpr size_t kLongestNumber = 63;
  std::string plain(text);
  // ParseInt would stop at the first comma. They go before the cut to 63 characters and so do not
  // count toward it.
  std::erase(plain, ',');
  return ParseInt(std::string_view(plain).substr(0, kLongestNumber));
}

// Takes the result of a find as it is: npos empties the text.
void SkipTo(std::string_view& text, size_t position) { text.remove_prefix(std::min(position, text.size())); }

// The digits right at the front; 0 without any.
uint32_t TakeNumber(std::string_view& text) {
  const std::string_view digits = text.substr(0, text.find_first_not_of(kDigits));
  text.remove_prefix(digits.size());
  return ParseUnsigned(digits);
}

uint32_t TakeNextNumber(std::string_view& text) {
  // Skips whatever stands between two numbers, be it a blank, a slash or a bond mark. Without
  // another digit the text ends up empty and the number is 0.
  SkipTo(text, text.find_first_of(kDigits));
  return TakeNumber(text);
}

// "12", "12.375", "12 3/8", "3/8", or "12 3" over the usual denominator.
int32_t ParseFraction(std::string_view text, uint16_t units_per_whole, uint32_t usual_denominator) {
  std::string_view rest = text;
  SkipTo(rest, rest.find_first_of("-0123456789"));
  const bool negative = rest.starts_with('-');
  if (negative) rest.remove_prefix(1);
  uint32_t whole = TakeNumber(rest);
  // ParseScaled rereads a decimal from the start of the text. The second test is for ".5", where
  // the skip to the first digit has already passed the point.
  if (rest.starts_with('.') || TrimLeft(text).starts_with('.')) return ParseScaled(text, units_per_whole, 0);

  // A slash right after the first number makes that number the numerator and the whole 0, as in
  // "3/8".
  const uint64_t numerator = TrimLeft(rest).starts_with('/') ? std::exchange(whole, 0) : TakeNextNumber(rest);
  const uint32_t denominator = TakeNextNumber(rest);
  // With 256 units, "12 3/8" gives 3 * 256 / 8 = 96 on top of 3072. "12 3" over a usual 32 gives
  // 24. A denominator of 0 counts as absent, so there is no division by zero.
  const uint64_t part = numerator * units_per_whole / (denominator != 0 ? denominator : usual_denominator);
  const uint64_t units = uint64_t{whole} * units_per_whole + part;
  // The sign covers whole and part together: "-1 1/2" in 256ths is -(256 + 128) = -384.
  return static_cast<int32_t>(negative ? 0 - units : units);
}

// 0 for a code that is no bond code.
uint32_t UsualBondDenominator(PriceType type) {
  switch (type) {
    case kPriceTypeBond256ths:
      return 256;
    case kPriceTypeBond128ths:
    case kPriceTypeBond32ndsAndQuarters:
      return 128;
    case kPriceTypeBond64ths:
    case kPriceTypeBond32ndsAndHalves:
      return 64;
    case kPriceTypeBond32nds:
      return 32;
    case kPriceTypeBond8ths:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

std::string FormatPrice(int32_t value, PriceType type) {
  // The code itself is the power of two: code 3 stands for eighths.
  if (IsFractionPriceType(type)) return FormatFraction(value, 1u << type);
  if (IsDecimalPriceType(type) || IsMultiplierPriceType(type)) return FormatPowerOfTen(value, UnitExponent(type));
  switch (type) {
    case kPriceTypeInteger:
    case kPriceTypeNone:
      return Format("%d", value);
    case kPriceTypeBond128ths:
      return FormatMarkedBond(value, '^', 128);
    case kPriceTypeBond64ths:
      return FormatMarkedBond(value, '"', 64);
    case kPriceTypeBond32nds:
      return FormatMarkedBond(value, '\'', 32);
    case kPriceTypeBond32ndsAndHalves:
      return FormatSplit32nds(value, "05555555");
    case kPriceTypeBond32ndsAndQuarters:
      // Only even eighths are quarters; the digits of the odd ones are irregular on purpose.
      return FormatSplit32nds(value, "02275070");
    case kPriceTypeDate:
      return FormatShortDate(InTimeZone(value));
    case kPriceTypeTime:
      return InTimeZone(value).Format(false, true);
    case kPriceTypeThousands:
      return FormatThousands(value);
    default:
      // Also prints the bond codes that have no case above, such as kPriceTypeBond256ths.
      return Format256thsAsDecimal(value);
  }
}

int32_t ParsePrice(std::string_view text, PriceType type) {
  constexpr uint32_t kEighths = 8;
  if (type == kPriceTypeInteger || type == kPriceTypeThousands || type == kPriceTypeNone) {
    return ParseWithoutCommas(text);
  }
  // The exponent is negated to count units: "1.25" with a unit of 0.01 gives 125, and "1200" with
  // a unit of 100 gives 12.
  if (IsDecimalPriceType(type) || IsMultiplierPriceType(type)) return ParseScaled(text, 1, -UnitExponent(type));
  // The units per whole must fit 16 bits, so fraction codes have to stay below 16. A numerator
  // without a denominator counts eighths, whatever the code.
  if (IsFractionPriceType(type)) return ParseFraction(text, static_cast<uint16_t>(1 << type), kEighths);
  const uint32_t denominator = UsualBondDenominator(type);
  return denominator != 0 ? ParseFraction(text, kBondWhole, denominator) : 0;
}

std::string StripLeadingZeros(std::string_view text) {
  const std::string_view sign = text.substr(0, text.starts_with('-') || text.starts_with('+') ? 1 : 0);
  std::string_view number = text.substr(sign.size());
  // Zeros and points are stripped alike, so "-0.05" gives "-5" and "0.00" an empty string. Text
  // that does not begin with a zero, such as ".5", stays as it is.
  if (number.starts_with('0')) SkipTo(number, number.find_first_not_of("0."));
  return std::string(sign).append(number);
}

// The result is a separate string, complete before the assignment replaces the characters it was
// read from.
void StripLeadingZerosInPlace(std::string& text) { text = StripLeadingZeros(text); }

}  // namespace velmora
