#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmora {

// The prices of one bar, all in one price type.
struct Ohlc {
  std::optional<int32_t> open;
  std::optional<int32_t> high;
  std::optional<int32_t> low;
  std::optional<int32_t> close;
};

// In the order of the bar operators' fields.
enum class PriceAverage { kHL, kHLC, kOHLC, kOC };
inline constexpr std::array kPriceAverages = {PriceAverage::kHL, PriceAverage::kHLC, PriceAverage::kOHLC,
                                              PriceAverage::kOC};

// Truncated toward zero. Nothing when one of its prices is missing.
constexpr std::optional<int32_t> AverageOf(PriceAverage average, const Ohlc& bar) {
  const auto mean = [](const auto&... prices) -> std::optional<int32_t> {
    if (!(prices && ...)) return std::nullopt;
    return static_cast<int32_t>((int64_t{*prices} + ...) / int64_t{sizeof...(prices)});
  };
  switch (average) {
    case PriceAverage::kHL:
      return mean(bar.high, bar.low);
    case PriceAverage::kHLC:
      return mean(bar.high, bar.low, bar.close);
    case PriceAverage::kOHLC:
      return mean(bar.open, bar.high, bar.low, bar.close);
    case PriceAverage::kOC:
      return mean(bar.open, bar.close);
  }
  return std::nullopt;
}

}  // namespace velmora
