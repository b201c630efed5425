/*
 * Supplies the formula for a running volume total: Compute defines what one bar adds, and
 * KeepRunningTotal decides which bars count and carries the total.
 */
#include "indicators/op_adi.h"

#include "foundation/numbers.h"
#include "indicators/frame/running_total.h"

namespace velmora {

Definition OpADI::Define(Arguments& arguments) {
  return {.keyword = "ADI",
          .field_title = "ADI",
          .input = std::string(arguments.all()),
          .inputs =
              {{&open_, {"Open"}}, {&close_, {"Close"}}, {&high_, {"High"}}, {&low_, {"Low"}}, {&volume_, {"Volume"}}},
          .outputs = {{&total_, "ADI"}},
          .price_type = kPriceTypeThousands};
}

std::string OpADI::Title(std::string_view input) const {
  return Format("Accumulation Distribution Index (ADI) (%s)", input);
}

void OpADI::Compute(Pass& pass) {
  const auto step = [&](int32_t total, RecordIndex i, int32_t /*previous_close*/) {
    // The dereference relies on KeepRunningTotal calling step only where all five fields have a
    // value.
    const auto at = [i](const InputField& field) -> double { return *field.IntegerAt(i); };
    // Open 10, close 12, high 13 and low 9 give 0.5, so a volume of 1000 adds 500.
    const double weight = at(high_) == at(low_) ? 0 : (at(close_) - at(open_)) / (at(high_) - at(low_));
    return SaturateTo<int64_t>(at(volume_) * weight + total);
  };
  KeepRunningTotal(pass, total_, close_, step, open_, high_, low_, volume_);
}

}  // namespace velmora
