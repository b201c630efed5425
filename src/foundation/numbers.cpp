#include "foundation/numbers.h"

#include <algorithm>
#include <charconv>

#include "foundation/text.h"

namespace velmora {
namespace {

// Steps over a sign; true for a minus.
bool TakeSign(std::string_view& text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

std::string_view TakeDigits(std::string_view& text) {
  // With nothing but digits the search gives npos, and substr then takes the whole text.
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  text.remove_prefix(digits.size());
  return digits;
}

uint32_t DigitValue(char digit) { return static_cast<uint32_t>(digit - '0'); }

// Works on a copy and moves the caller's view only once digits are found. In "5e+" the "e+"
// therefore stays unread, and ParseExactDouble refuses the text.
int64_t TakeExponent(std::string_view& text) {
  constexpr int64_t kBeyondAnyNumber = INT32_MAX;
  if (!text.starts_with('e') && !text.starts_with('E')) return 0;
  std::string_view rest = text.substr(1);
  const bool negative = TakeSign(rest);
  const std::string_view digits = TakeDigits(rest);
  if (digits.empty()) return 0;
  text = rest;
  int64_t exponent = 0;
  // Capped at each step, so an exponent of any length stays far from overflowing 64 bits.
  for (const char digit : digits) exponent = std::min(exponent * 10 + DigitValue(digit), kBeyondAnyNumber);
  return negative ? -exponent : exponent;
}

// A number in decimal notation, taken apart.
struct Decimal {
  // Reads as much of the text as makes a number.
  explicit Decimal(std::string_view text) {
    negative = TakeSign(text);
    const std::string_view start = text;
    whole = TakeDigits(text);
    if (text.starts_with('.')) {
      text.remove_prefix(1);
      fraction = TakeDigits(text);
    }
    exponent = TakeExponent(text);
    // What was consumed after the sign: "-1.5e3x" gives "1.5e3", with "x" left as the rest.
    magnitude = start.substr(0, start.size() - text.size());
    rest = text;
  }

  bool has_digits() const { return !whole.empty() || !fraction.empty(); }
  std::string digits() const { return std::string(whole).append(fraction); }
  // How many of digits() stand before the point once the exponent is applied.
  int64_t point() const { return std::ssize(whole) + exponent; }

  double ToDouble() const {
    if (!has_digits()) return 0;
    double value = 0;
    if (std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), value).ec != std::errc()) {
      // from_chars reports too large and too small alike, so the place of the first nonzero digit
      // decides. "1e999" has its point at 1000, past index 0, and becomes infinity; "1e-999" has
      // it at -998 and becomes 0.
      const bool too_large = point() > static_cast<int64_t>(digits().find_first_not_of('0'));
      value = too_large ? std::numeric_limits<double>::infinity() : 0;
    }
    return negative ? -value : value;
  }

  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  int64_t exponent = 0;
  std::string_view magnitude;  // all of it but the sign
  std::string_view rest;
};

std::string FormatDouble(double value, std::chars_format form, int precision) {
  constexpr size_t kLongestWholePart = 320;
  precision = std::max(precision, 0);
  // The largest double has 309 digits before the point, so sign and point fit as well and to_chars
  // does not run out of room.
  std::string text(kLongestWholePart + static_cast<size_t>(precision), '\0');
  const char* end = std::to_chars(text.data(), text.data() + text.size(), value, form, precision).ptr;
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

}  // namespace

int32_t ParseInt(std::string_view text) { return static_cast<int32_t>(ParseUnsigned(text)); }

uint32_t ParseUnsigned(std::string_view text) {
  text = TrimLeft(text);
  const bool negative = TakeSign(text);
  uint32_t value = 0;
  // Unsigned arithmetic makes the wrap well defined: "4294967297" gives 1.
  for (const char digit : TakeDigits(text)) value = value * 10 + DigitValue(digit);
  return negative ? 0 - value : value;
}

double ParseDouble(std::string_view text) { return Decimal(TrimLeft(text)).ToDouble(); }

std::optional<int64_t> ParseExactInt(std::string_view text) {
  // from_chars accepts a minus but no plus. "+-5" keeps its plus and so is refused.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseExactDouble(std::string_view text) {
  const Decimal number(text);
  const double value = number.ToDouble();
  if (!number.has_digits() || !number.rest.empty() || std::isinf(value)) return std::nullopt;
  return value;
}

int32_t ParseScaled(std::string_view text, uint16_t factor, int32_t power) {
  // More zeros than this, on either side of the digits, leave nothing of them in 32 bits.
  constexpr int64_t kMostZeros = 32;
  const Decimal number(TrimLeft(text));
  // The padding lets the point move outside the written digits without special cases.
  std::string digits(kMostZeros, '0');
  digits.append(number.digits()).append(kMostZeros, '0');
  const auto point =
      static_cast<size_t>(std::clamp<int64_t>(kMostZeros + number.point() + power, 0, std::ssize(digits)));

  uint32_t carry = 0;
  // Multiplies the digits behind the point from right to left, keeping only what carries over it.
  // "0.29" times 100: 9 * 100 / 10 = 90, then (2 * 100 + 90) / 10 = 29. The carry stays below the
  // factor, so 32 bits are enough.
  for (size_t i = digits.size(); i > point; --i) carry = (DigitValue(digits[i - 1]) * factor + carry) / 10;
  const uint32_t value = ParseUnsigned(std::string_view(digits).substr(0, point)) * factor + carry;
  return static_cast<int32_t>(number.negative ? 0 - value : value);
}

std::string FormatFixed(double value, int places) { return FormatDouble(value, std::chars_format::fixed, places); }

std::string FormatSignificant(double value, int digits) {
  return FormatDouble(value, std::chars_format::general, digits);
}

}  // namespace velmora
