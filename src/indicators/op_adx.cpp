/*
 * Computes smoothed directional movement as percentages of the smoothed range, then averages their
 * relative difference into an index. MovementAt measures one bar, and Compute accumulates those
 * bars. A later pass recovers its sums from the stored outputs through SumsAt.
 */
#include "indicators/op_adx.h"

#include <algorithm>
#include <cmath>

namespace velmora {

Definition OpADX::Define(Arguments& arguments) {
  length_ = arguments.Length();
  index_length_ = arguments.Length();
  return {.keyword = "ADX",
          .parameters = Format("%d,%d", length_, index_length_),
          .field_titles = {"ADX", "+DI", "-DI"},
          .inputs = {{&ranges_.high, {"High", "Close"}},
                     {&ranges_.low, {"Low", "Close"}},
                     {&ranges_.close, {"Last", "Close"}}},
          .outputs = {{&index_, "ADX"}, {&plus_, "+DI"}, {&minus_, "-DI"}, {&range_sum_, "TR"}},
          .price_type = kPriceType2Decimals,
          .look_back = length_ + index_length_ + 1};
}

std::string OpADX::Title(std::string_view input) const {
  return Format("ADX (%s) %d %d", input, length_, index_length_);
}

// Nothing for a bar without a range. Of two equal movements the upward one counts.
std::optional<OpADX::Movement> OpADX::MovementAt(RecordIndex i) const {
  const auto range = ranges_.At(i);
  const auto high_before = ranges_.high.At(i - 1), low_before = ranges_.low.At(i - 1);
  if (!range || range->size() <= 0 || !high_before || !low_before) return std::nullopt;
  const double up = std::max(*ranges_.high.At(i) - *high_before, 0.0);
  const double down = std::max(*low_before - *ranges_.low.At(i), 0.0);
  // If the high goes from 10 to 12 and the low from 8 to 7, up is 2 and down is 1, so only the 2
  // counts.
  return down <= up ? Movement{range->size(), up, 0} : Movement{range->size(), 0, down};
}

OpADX::Movement OpADX::SumsAt(RecordIndex i) const {
  const double range = range_sum_.At(i).value_or(0);
  // The outputs hold percentages, so the range sum is stored too: a plus of 25 with a range sum of
  // 40 gives back 10.
  return {range, plus_.At(i).value_or(0) * range * 0.01, minus_.At(i).value_or(0) * range * 0.01};
}

void OpADX::Compute(Pass& pass) {
  // Without an earlier index the sums are still being built, from the first bar on.
  const auto seed = pass.Previous(pass.range().first, index_);
  Movement sums = seed ? SumsAt(*seed) : Movement{};
  double index = seed ? *index_.At(*seed) : 0;
  // A seed means that both build-up phases are over, and this count puts the next bar past them.
  int32_t bars = seed ? length_ + index_length_ : 0;

  for (const RecordIndex i : RecordRange{seed ? pass.range().first : pass.bars().first, pass.range().last}) {
    const auto bar = MovementAt(i);
    if (!bar) continue;
    // The first `length_` bars are simply added up. After that a share is dropped first: with
    // length 5, a sum of 50 and a new 8 give 48.
    const double kept = ++bars <= length_ ? 1 : (length_ - 1.0) / length_;
    sums = {sums.range * kept + bar->range, sums.up * kept + bar->up, sums.down * kept + bar->down};
    if (bars < length_) continue;

    // The divisor is above 0 because MovementAt rejects bars whose range is not.
    const double plus = sums.up / sums.range * 100;
    const double minus = sums.down / sums.range * 100;
    pass.Store(range_sum_, i, sums.range);
    pass.Store(plus_, i, plus);
    pass.Store(minus_, i, minus);

    const double direction = plus + minus == 0 ? 0 : std::abs(plus - minus) / (plus + minus) * 100;
    const int32_t directions = bars - length_ + 1;
    // The first `index_length_` directions form a plain mean, and decay begins after it. With
    // lengths 14 and 14 the first index comes at the 27th usable bar.
    if (directions > index_length_) index = index * (index_length_ - 1) / index_length_;
    index += direction / index_length_;
    if (directions >= index_length_) pass.Store(index_, i, index);
  }
}

}  // namespace velmora
