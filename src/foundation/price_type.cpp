/*
 * Converts 32-bit prices between unit codes and ranks codes by fineness. Both public conversions
 * run through Convert, which first settles the "none" code, then folds bond and other high codes
 * into 256ths, and then picks one of four routines by the families of the two codes. The routines
 * return a 64-bit result whose low 32 bits are written back to the caller's price.
 */
#include "foundation/price_type.h"

namespace velmora {
namespace {

// An integer counts as the decimal code with no places.
constexpr PriceType kNoPlaces = kPriceType1Decimal - 1;

// In conversions every code beyond the multipliers counts in 256ths.
PriceType Plain(PriceType type) { return type > kPriceTypeLastMultiplier ? kPriceType256ths : type; }

bool IsBinary(PriceType type) { return type <= kPriceType1024ths; }

int64_t PowerOfTen(int exponent) {
  int64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// Rounds toward minus infinity for a positive divisor: -7 / 2 gives -3 with remainder -1, hence
// -4.
int64_t FloorDivide(int64_t value, int64_t divisor) { return value / divisor - (value % divisor < 0); }

// A tie goes upward for negative values too: -15 by 10 becomes -10 / 10 = -1. A divisor of 1 adds
// 0 and changes nothing.
int64_t DivideRoundingHalfUp(int64_t value, int64_t even_divisor) {
  return FloorDivide(value + even_divisor / 2, even_divisor);
}

// Unsigned arithmetic wraps modulo 2^32, where a signed product could overflow, which is
// undefined.
int64_t WrappingMultiply(int32_t value, int64_t factor) {
  return static_cast<uint32_t>(value) * static_cast<uint32_t>(factor);
}

struct Converted {
  int64_t value;  // only its low 32 bits are kept
  PriceConversion status = PriceConversion::kConverted;
};

Converted BetweenBinaries(int32_t value, int from_bits, int to_bits) {
  if (from_bits < to_bits) return {WrappingMultiply(value, 1 << (to_bits - from_bits)), PriceConversion::kScaledUp};
  // The shift rounds down, not toward zero: -3 quarters become -2 halves.
  return {value >> (from_bits - to_bits)};
}

Converted BetweenDecimals(int32_t value, int from_places, int to_places, bool round) {
  if (from_places < to_places) {
    return {WrappingMultiply(value, PowerOfTen(to_places - from_places)), PriceConversion::kScaledUp};
  }
  const int64_t divisor = PowerOfTen(from_places - to_places);
  return {round ? DivideRoundingHalfUp(value, divisor) : value / divisor};
}

Converted FractionToDecimal(int32_t value, int bits, int places) {
  const int32_t denominator = 1 << bits;
  const int64_t scale = PowerOfTen(places);
  // Whole part and remainder are scaled apart. 99 eighths to 2 places: 12 * 100 + 3 * 100 / 8 =
  // 1237.
  return {WrappingMultiply(value / denominator, scale) + value % denominator * scale / denominator};
}

Converted DecimalToFraction(int32_t value, int places, int bits) {
  // 1237 at 2 places in eighths: 9896 / 100 rounds to 99. The `round` flag has no say here.
  return {DivideRoundingHalfUp(int64_t{value} * (1 << bits), PowerOfTen(places))};
}

Converted Convert(int32_t value, PriceType from, PriceType to, bool round) {
  if (to == kPriceTypeNone || from == to) return {value};
  if (from == kPriceTypeNone && IsDecimalPriceType(to)) return {value};
  // "None" must be tested before Plain, which would turn 255 into 256ths.
  from = from == kPriceTypeNone ? kPriceTypeInteger : Plain(from);
  to = Plain(to);

  if (IsMultiplierPriceType(from) || IsMultiplierPriceType(to)) return {value, PriceConversion::kNotConverted};
  if (IsBinary(from) && IsBinary(to)) return BetweenBinaries(value, from, to);
  if (IsFractionPriceType(from)) return FractionToDecimal(value, from, to - kNoPlaces);
  if (IsFractionPriceType(to)) return DecimalToFraction(value, from - kNoPlaces, to);
  const auto places = [](PriceType type) { return type == kPriceTypeInteger ? 0 : type - kNoPlaces; };
  return BetweenDecimals(value, places(from), places(to), round);
}

}  // namespace

double PriceTypeFactor(PriceType type) {
  return type != kPriceTypeNone && IsBinary(Plain(type)) ? kPriceFactorTable[Plain(type)] : 1.0;
}

bool ComparePriceTypes(PriceType a, PriceType b) {
  if (b == kPriceTypeNone) return false;
  a = a == kPriceTypeNone ? kPriceTypeInteger : Plain(a);
  b = Plain(b);
  if (a == kPriceTypeInteger || IsBinary(b)) return a < b;
  return IsDecimalPriceType(b) && (a == kPriceType256ths || (IsDecimalPriceType(a) && a < b));
}

PriceConversion ConvertPrice(PriceType from, PriceType to, int32_t* value) {
  return ConvertPriceRounded(from, to, value, false);
}

PriceConversion ConvertPriceRounded(PriceType from, PriceType to, int32_t* value, bool round) {
  const Converted converted = Convert(*value, from, to, round);
  *value = static_cast<int32_t>(converted.value);
  return converted.status;
}

}  // namespace velmora
