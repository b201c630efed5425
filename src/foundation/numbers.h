#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Numbers to and from text, whatever the host's locale, and doubles to integers without undefined behaviour.

namespace velmora {

// In the manner of atoi and atof: leading blanks, an optional sign, then as much as makes a number; 0 without one.
// Integers wrap at 32 bits, so the upper half of the u32 range (today's ETime values) survives either of them.
int32_t ParseInt(std::string_view text);
uint32_t ParseUnsigned(std::string_view text);
// Decimal notation with an optional exponent. Too large a number gives an infinity; "inf" and "nan" are no numbers.
double ParseDouble(std::string_view text);

// Nothing unless the whole text is one number within the type's range.
std::optional<int64_t> ParseExactInt(std::string_view text);
std::optional<double> ParseExactDouble(std::string_view text);

// The number that ParseDouble reads, times `factor` and 10 to the `power`, truncated toward zero. No digit is lost to
// binary fractions: "0.29" times 100 is 29. Wraps at 32 bits.
int32_t ParseScaled(std::string_view text, uint16_t factor, int32_t power);

// "%.*f" and "%.*g".
std::string FormatFixed(double value, int places = 6);
std::string FormatSignificant(double value, int digits = 6);

// The absolute value, which fits even for the most negative i32.
constexpr uint32_t Magnitude(int32_t value) {
  return value < 0 ? 0 - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// Toward zero; nothing for NaN and for what T cannot hold.
template <std::integral T>
std::optional<T> TruncateTo(double value) {
  constexpr double kLowest = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double kBeyond = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
  const double whole = std::trunc(value);
  if (whole >= kLowest && whole < kBeyond) return static_cast<T>(whole);
  return std::nullopt;
}

// To the nearest, halves away from zero; nothing for NaN and for what T cannot hold.
template <std::integral T>
std::optional<T> RoundTo(double value) {
  return TruncateTo<T>(std::round(value));
}

// Toward zero, stopping at the ends of T's range; NaN gives 0.
template <std::integral T>
T SaturateTo(double value) {
  if (const auto whole = TruncateTo<T>(value)) return *whole;
  if (std::isnan(value)) return 0;
  return value < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace velmora
