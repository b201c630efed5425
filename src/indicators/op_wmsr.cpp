/*
 * Places each close in its recent range, smooths that with a moving average, and splits the
 * average into its excess over the upper line and its shortfall under the lower one. Define reads
 * the lengths that size both steps; CloseInRange supplies the extremes, and Compute does the rest
 * bar by bar.
 */
#include "indicators/op_wmsr.h"

#include <algorithm>

#include "indicators/frame/moving_sum.h"

namespace velmora {
namespace {

constexpr double kUpperLine = -20;
constexpr double kLowerLine = -80;

}  // namespace

Definition OpWMSR::Define(Arguments& arguments) {
  range_.length = arguments.Length();
  // A smoothing below 1 becomes 1, which makes the average cover one raw value.
  smoothing_ = std::max(arguments.OptionalInteger(), 1);
  return {.keyword = "WMSR",
          .parameters = Format("%d,%d", range_.length, smoothing_),
          .field_titles = {"%K"},
          .inputs = {{&range_.high, {"High", "Close"}}, {&range_.low, {"Low", "Close"}}, {&range_.close, {"Close"}}},
          .outputs = {{&raw_, "Raw"},
                      {nullptr, "Error"},
                      {&above_upper_, "DiffUpper"},
                      {&below_lower_, "DiffLower"},
                      {&average_, "WmsR"}},
          .price_type = kPriceType2Decimals,
          .look_back = range_.length + smoothing_,
          .reach = range_.length + smoothing_};
}

std::string OpWMSR::Title(std::string_view input) const {
  return Format("Williams %%R (%s) %d,%d", input, range_.length, smoothing_);
}

// The first averages deliberately divide by the full length.
void OpWMSR::Compute(Pass& pass) {
  MovingSum raws(pass, raw_, smoothing_);
  range_.ForEachBar(pass, [&](RecordIndex i, double close, double lowest, double highest) {
    // A flat range would divide by zero and counts as the bottom, -100. Otherwise a close of 48
    // between 40 and 50 gives (48 - 50) / 10 * 100 = -20.
    const double raw = CloseInRange::IsFlat(lowest, highest) ? -100 : (close - highest) / (highest - lowest) * 100;
    pass.Store(raw_, i, raw);
    raws.Add(i, raw);
    const double average = raws.mean();
    pass.Store(average_, i, average);
    // Both differences are clamped at 0: an average of -15 gives 5 and 0, one of -90 gives 0 and
    // -10.
    pass.Store(above_upper_, i, std::max(average - kUpperLine, 0.0));
    pass.Store(below_lower_, i, std::min(average - kLowerLine, 0.0));
  });
}

}  // namespace velmora
