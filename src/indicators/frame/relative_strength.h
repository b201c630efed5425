#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "indicators/frame/pass.h"

namespace velmora {

// The share of the rises in the changes of a series, from 0 to 100, and the two smoothed averages that it is made of.
// The first `length` changes only build the averages.
struct RelativeStrength {
  template <ValueSeries Series>
  void Compute(Pass& pass, const Series& series, int32_t length) {
    // Without earlier outputs the averages are still being built, from the first bar on.
    const std::optional<RecordIndex> seed = pass.Previous(pass.range().first, average_rise, average_fall);
    const RecordIndex start = seed ? pass.range().first : pass.bars().first;
    double rise = seed ? *average_rise.At(*seed) : 0;
    double fall = seed ? *average_fall.At(*seed) : 0;
    int32_t changes = seed ? length : 0;

    std::optional<double> previous = pass.ValueBefore(start, series);
    for (const RecordIndex i : RecordRange{start, pass.range().last}) {
      const std::optional<double> value = series.At(i);
      if (!value) continue;
      const bool is_first = !previous;
      const double change = *value - previous.value_or(0);
      previous = *value;
      if (is_first) continue;

      const double up = std::max(change, 0.0);
      const double down = std::max(-change, 0.0);
      if (changes < length) {
        rise += up / length;
        fall += down / length;
        ++changes;
        continue;
      }
      rise = ((length - 1) * rise + up) / length;
      fall = ((length - 1) * fall + down) / length;
      pass.Store(average_rise, i, rise);
      pass.Store(average_fall, i, fall);
      pass.Store(index, i, IndexOf(rise, fall));
    }
  }

  static double IndexOf(double rise, double fall) {
    if (fall == 0) return rise == 0 ? 50 : 100;
    return 100 - 100 / (rise / fall + 1);
  }

  OutputField index;
  OutputField average_rise;
  OutputField average_fall;
};

}  // namespace velmora
