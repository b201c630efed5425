/*
 * Estimates yearly volatility from the price range of the last kRecords bars, averaging one
 * estimate from highs and lows with one from closes.
 */
#include "indicators/op_vola.h"

#include <algorithm>
#include <cmath>

#include "indicators/frame/moving_extreme.h"

namespace velmora {
namespace {

constexpr int32_t kRecords = 15;
constexpr double kTradingDaysPerYear = 253;
constexpr double kDeviationPerRange = 0.6;
constexpr double kHighestVolatility = 2.99;

// A high of 110 over a low of 100 gives ln(1.1) * 4.107 * 0.6, about 0.235.
double Estimate(const MovingChannel& prices) {
  return std::log(prices.high() / prices.low()) * std::sqrt(kTradingDaysPerYear / kRecords) * kDeviationPerRange;
}

}  // namespace

Definition OpVOLA::Define(Arguments& arguments) {
  // The length affects only the texts and look_back; Compute's window is fixed at kRecords.
  length_ = arguments.Length();
  return {.keyword = "VOLAEVM",
          .parameters = Format("%d", length_),
          .field_title = Format("VOLA(%d)", length_),
          .inputs = {{&close_, {"Close"}},
                     {&high_, {"High"}, IfMissing::kReadNothing},
                     {&low_, {"Low"}, IfMissing::kReadNothing}},
          .outputs = {{&volatility_, "VOLAEVM"}, {nullptr, "HAVG"}, {nullptr, "LAVG"}},
          .price_type = kPriceType2Decimals,
          .look_back = length_};
}

std::string OpVOLA::Title(std::string_view input) const { return Format("Volatility (%s) Len:%d", input, length_); }

void OpVOLA::Compute(Pass& pass) {
  MovingChannel closes(kRecords);
  MovingChannel extremes(kRecords);
  int32_t unbroken = 0;
  // A pass from record 100 starts reading at 86, so the count can reach 15 just at 100 and nothing
  // earlier is stored.
  for (const RecordIndex i : RecordRange{pass.range().first - kRecords + 1, pass.range().last}) {
    const auto close = close_.At(i);
    // A missing close restarts the count, so no estimate spans a gap.
    unbroken = close ? unbroken + 1 : 0;
    if (!close) continue;
    closes.Add(*close, *close);
    extremes.Add(high_.At(i).value_or(*close), low_.At(i).value_or(*close));
    if (unbroken < kRecords || closes.low() == 0 || extremes.low() == 0) continue;

    // A range across zero gives no number.
    const double volatility = 0.5 * (Estimate(extremes) + Estimate(closes));
    // NaN fails the comparison and is stored as 0, as is a negative result.
    pass.Store(volatility_, i, volatility > 0 ? std::min(volatility, kHighestVolatility) : 0);
  }
}

}  // namespace velmora
