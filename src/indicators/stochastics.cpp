/*
 * Runs the close's place in its range through two moving averages in a chain, all in one walk over
 * the bars.
 */
#include "indicators/stochastics.h"

#include <algorithm>

#include "indicators/frame/moving_sum.h"

namespace velmora {

void Stochastics::ReadLengths(Arguments& arguments) {
  range_.length = arguments.Length();
  d_length_ = arguments.Length();
  k_length_ = std::max(arguments.OptionalInteger(), 1);
}

// The first averages deliberately divide by their full lengths.
void Stochastics::Compute(Pass& pass) {
  MovingSum raws(pass, raw_, k_length_);
  MovingSum ks(pass, k_, d_length_);
  range_.ForEachBar(pass, [&](RecordIndex i, double close, double lowest, double highest) {
    // A flat range counts as 100 and avoids a division by zero. A close of 48 between 40 and 50
    // gives 80.
    const double raw = CloseInRange::IsFlat(lowest, highest) ? 100 : (close - lowest) / (highest - lowest) * 100;
    pass.Store(raw_, i, raw);
    raws.Add(i, raw);
    const double k = raws.mean();
    pass.Store(k_, i, k);
    // K must be computed first, as D averages the K values including this bar's.
    ks.Add(i, k);
    pass.Store(d_, i, ks.mean());
  });
}

}  // namespace velmora
