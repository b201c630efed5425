/*
 * Compares the sum of the true ranges in a window with the span between the window's highest true
 * high and lowest true low, on a logarithmic scale. The three parts of the true range are stored
 * as outputs too, and the sum runs over that stored size.
 */
#include "indicators/op_chop.h"

#include <cmath>

#include "indicators/frame/moving_extreme.h"
#include "indicators/frame/moving_sum.h"

namespace velmora {

Definition OpCHOP::Define(Arguments& arguments) {
  length_ = arguments.Length();
  return {.keyword = "CHOP",
          .parameters = Format("%d", length_),
          .field_title = Format("CHOP(%d)", length_),
          .inputs = {{&ranges_.high, {"High", "Close"}},
                     {&ranges_.low, {"Low", "Close"}},
                     {&ranges_.close, {"Last", "Close"}}},
          .outputs = {{&range_, "TR"}, {&true_high_, "TrueHigh"}, {&true_low_, "TrueLow"}, {&choppiness_, "Chop"}},
          .look_back = length_,
          .recomputes_on_request = true};
}

std::string OpCHOP::Title(std::string_view input) const { return Format("Choppiness (%s) Len:%d", input, length_); }

void OpCHOP::Compute(Pass& pass) {
  MovingSum path(pass, range_, length_);
  MovingChannel channel(length_);
  // The channel starts empty, so the loop begins ahead of the range to fill it; those earlier bars
  // feed nothing else.
  for (const RecordIndex i : RecordRange{pass.WindowStart(length_, ranges_), pass.range().last}) {
    const auto range = ranges_.At(i);
    if (range) channel.Add(range->high, range->low);
    if (!range || i < pass.range().first) continue;

    pass.Store(range_, i, range->size());
    pass.Store(true_high_, i, range->high);
    pass.Store(true_low_, i, range->low);
    path.Add(i, range->size());
    if (!path.full()) continue;
    const double span = channel.high() - channel.low();
    // A sum equal to the span gives 0, and one of length_ times the span gives 100. Length 1 would
    // divide by log(1) = 0, and a span of 0 has no ratio.
    pass.Store(choppiness_, i, span > 0 && length_ > 1 ? 100 * std::log(path.sum() / span) / std::log(length_) : 0);
  }
}

}  // namespace velmora
