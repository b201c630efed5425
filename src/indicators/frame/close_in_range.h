#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "indicators/frame/moving_extreme.h"
#include "indicators/frame/pass.h"

namespace velmora {

// Where each close lies between the highest high and the lowest low of the last records. Unlike in other windows, a
// record without values counts towards the length.
struct CloseInRange {
  // Whether a range is no wider than rounding makes one of computed values, such as the RSI of a price that stands
  // still.
  static bool IsFlat(double lowest, double highest) { return std::abs(highest - lowest) <= 1e-12 * std::abs(highest); }

  // Calls visit(i, close, lowest, highest) for each bar of the pass that has all three fields.
  template <typename Visit>
  void ForEachBar(const Pass& pass, Visit visit) const {
    MovingHighest highest(length);
    MovingLowest lowest(length);
    const RecordIndex start = std::max(pass.range().first - length + 1, pass.bars().first);
    for (const RecordIndex i : RecordRange{start, pass.range().last}) {
      // A low counts only beside a high, and a close only beside both.
      const auto top = high.At(i);
      if (!top) continue;
      const auto bottom = low.At(i);
      const auto last = close.At(i);
      const bool complete = bottom && last;
      const bool widened = complete && closes_widen;
      highest.Add(i, widened ? std::max(*top, *last) : *top);
      if (bottom) lowest.Add(i, widened ? std::min(*bottom, *last) : *bottom);
      if (complete && i >= pass.range().first) visit(i, *last, lowest.value(), highest.value());
    }
  }

  InputField high;
  InputField low;
  InputField close;
  int32_t length = 0;
  bool closes_widen = false;  // Whether a close beyond its bar's high or low is part of the range.
};

}  // namespace velmora
