#pragma once

#include <algorithm>
#include <optional>

#include "indicators/frame/pass.h"

namespace velmora {

// The bars of an input, each widened to take in the close of the record before it.
struct TrueRanges {
  struct Range {
    double high;
    double low;

    double size() const { return high - low; }
  };

  [[gnu::always_inline]] std::optional<Range> At(RecordIndex i) const {
    const auto top = high.At(i), bottom = low.At(i), before = close.At(i - 1);
    if (!top || !bottom || !before) return std::nullopt;
    return Range{std::max(*top, *before), std::min(*bottom, *before)};
  }

  InputField high;
  InputField low;
  InputField close;
};

}  // namespace velmora
