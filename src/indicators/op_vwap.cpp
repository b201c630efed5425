/*
 * Divides a moving sum of close times volume by a moving sum of volume, both over ten records.
 * Compute feeds the two sums in step, so that they cover the same records.
 */
#include "indicators/op_vwap.h"

#include "indicators/frame/moving_sum.h"

namespace velmora {
namespace {

constexpr int32_t kLength = 10;

}  // namespace

Definition OpVWAP::Define(Arguments& /*arguments*/) {
  return {.keyword = "VWAP",
          .field_title = "VWAP",
          .inputs = {{&close_, {"Close"}}, {&volume_, {"Volume"}}},
          .outputs = {{&average_, "VWAP"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimal,
          .look_back = kLength,
          .reach = kLength - 1,
          .recomputes_on_request = true};
}

std::string OpVWAP::Title(std::string_view /*input*/) const { return "Volume-Weighted Moving Average"; }

void OpVWAP::Compute(Pass& pass) {
  const auto money = Product(close_, volume_);
  // A volume counts only where there is a close, and records without both are skipped below, so no
  // volume enters the divisor without its money.
  const Computed shares{[&](RecordIndex i) { return close_.At(i) ? volume_.At(i) : std::nullopt; }};
  MovingSum money_sum(pass, money, kLength);
  MovingSum share_sum(pass, shares, kLength);
  for (const RecordIndex i : pass.range()) {
    if (!shares.At(i)) continue;
    money_sum.Add(i, *money.At(i));
    share_sum.Add(i, *shares.At(i));
    // Nothing is stored before the sum is full, and a volume total of zero leaves the record
    // without a value instead of dividing by zero.
    if (share_sum.full() && share_sum.sum() != 0) pass.Store(average_, i, money_sum.sum() / share_sum.sum());
  }
}

}  // namespace velmora
