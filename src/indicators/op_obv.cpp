/*
 * Adds each bar's volume to a running total when its close rose and subtracts it when it fell.
 * Define binds closes and volumes; Compute only supplies the step that KeepRunningTotal applies.
 */
#include "indicators/op_obv.h"

#include "indicators/frame/running_total.h"

namespace velmora {

Definition OpOBV::Define(Arguments& arguments) {
  return {.keyword = "OBV",
          .field_title = "OBV",
          .input = std::string(arguments.all()),
          .inputs = {{&close_, {"Close"}}, {&volume_, {"Volume"}}},
          .outputs = {{&total_, "OBV"}},
          .price_type = kPriceTypeThousands};
}

std::string OpOBV::Title(std::string_view input) const { return Format("On Balance Volume (%s)", input); }

void OpOBV::Compute(Pass& pass) {
  const auto step = [&](int64_t total, RecordIndex i, int32_t previous_close) {
    const int32_t close = *close_.IntegerAt(i);
    // 1, 0 or -1: a close of 12 after 10 adds the volume, and another 12 adds nothing.
    const int64_t direction = (close > previous_close) - (close < previous_close);
    return total + direction * *volume_.IntegerAt(i);
  };
  KeepRunningTotal(pass, total_, close_, step, volume_);
}

}  // namespace velmora
