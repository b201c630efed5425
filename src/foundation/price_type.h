#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Every price is an i32 counted in the units of the code that travels with it. The server fixes the codes.
using PriceType = uint8_t;

inline constexpr PriceType kPriceTypeInteger = 0;
inline constexpr PriceType kPriceTypeHalves = 1;  // 1 to 10: units of 1/2 to 1/1024
inline constexpr PriceType kPriceType256ths = 8;
inline constexpr PriceType kPriceType1024ths = 10;
inline constexpr PriceType kPriceType1Decimal = 11;  // 11 to 20: 1 to 10 places
inline constexpr PriceType kPriceType2Decimals = 12;
inline constexpr PriceType kPriceType3Decimals = 13;
inline constexpr PriceType kPriceType4Decimals = 14;
inline constexpr PriceType kPriceType10Decimals = 20;
inline constexpr PriceType kPriceTypeFirstMultiplier = 21;  // 21 to 30: 10 to 10^4, then 10^6 to 10^11
inline constexpr PriceType kPriceTypeLastMultiplier = 30;
inline constexpr PriceType kPriceTypeBond128ths = 31;  // all bond codes count in 1/256
inline constexpr PriceType kPriceTypeBond32ndsAndHalves = 32;
inline constexpr PriceType kPriceTypeBond32ndsAndQuarters = 33;
inline constexpr PriceType kPriceTypeBond256ths = 35;
inline constexpr PriceType kPriceTypeBond64ths = 36;
inline constexpr PriceType kPriceTypeBond32nds = 37;
inline constexpr PriceType kPriceTypeBond8ths = 38;
inline constexpr PriceType kPriceTypeDate = 40;  // the value is an ETime
inline constexpr PriceType kPriceTypeTime = 41;  // the value is an ETime
inline constexpr PriceType kPriceTypeThousands = 42;
inline constexpr PriceType kPriceTypeNone = 255;

// Holds every price text and its terminator.
inline constexpr size_t kPriceTextSize = 32;

constexpr bool IsFractionPriceType(PriceType type) { return type >= kPriceTypeHalves && type <= kPriceType1024ths; }
constexpr bool IsDecimalPriceType(PriceType type) { return type >= kPriceType1Decimal && type <= kPriceType10Decimals; }
constexpr bool IsMultiplierPriceType(PriceType type) {
  return type >= kPriceTypeFirstMultiplier && type <= kPriceTypeLastMultiplier;
}

// There is no 10^5 among the multipliers.
inline constexpr std::array<double, kPriceTypeLastMultiplier + 1> kPriceFactorTable = {
    1.0,                                                                                                   //
    1.0 / 2, 1.0 / 4, 1.0 / 8, 1.0 / 16, 1.0 / 32, 1.0 / 64, 1.0 / 128, 1.0 / 256, 1.0 / 512, 1.0 / 1024,  //
    1e-1,    1e-2,    1e-3,    1e-4,     1e-5,     1e-6,     1e-7,      1e-8,      1e-9,      1e-10,       //
    1e1,     1e2,     1e3,     1e4,      1e6,      1e7,      1e8,       1e9,       1e10,      1e11};

// What one unit is worth.
constexpr double PriceTypeScale(PriceType type) {
  if (type == kPriceTypeThousands || type == kPriceTypeNone) return 1.0;
  return kPriceFactorTable[type > kPriceTypeLastMultiplier ? kPriceType256ths : type];
}

constexpr double PriceToDouble(int32_t value, PriceType type) { return value * PriceTypeScale(type); }

// What one unit of a fraction or bond code is worth; 1 for decimals, multipliers and no type.
double PriceTypeFactor(PriceType type);

// Whether `b` is finer than `a`.
bool ComparePriceTypes(PriceType a, PriceType b);

// "12.34", "-12 3/8", "99 '16", "1,234,567". Dates and times are shifted by TimeZoneMinutes().
std::string FormatPrice(int32_t value, PriceType type);

// Truncates toward zero. 0 for a text without digits, and for dates, times and unassigned codes.
int32_t ParsePrice(std::string_view text, PriceType type);

enum class PriceConversion : int32_t {
  kScaledUp = -1,     // multiplied: the value may have wrapped
  kNotConverted = 0,  // no conversion between these codes; the value is unchanged
  kConverted = 1,
};

PriceConversion ConvertPrice(PriceType from, PriceType to, int32_t* value);
// With `round`, a decimal that loses places goes to the nearest unit, halves upward, instead of toward zero.
PriceConversion ConvertPriceRounded(PriceType from, PriceType to, int32_t* value, bool round);

// "0.05" becomes "5" and "-0.50" becomes "-50"; a number that does not begin with a zero stays as it is.
std::string StripLeadingZeros(std::string_view text);
void StripLeadingZerosInPlace(std::string& text);

}  // namespace velmora
