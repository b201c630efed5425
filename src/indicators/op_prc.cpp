/*
 * Tracks the highest high and lowest low over a moving window and stores both with their midpoint.
 * Define reads the length and offset, from which UnusedBars derives the bars that Compute must
 * skip.
 */
#include "indicators/op_prc.h"

#include <algorithm>

#include "indicators/frame/moving_extreme.h"

namespace velmora {

Definition OpPRC::Define(Arguments& arguments) {
  length_ = arguments.Length();
  offset_ = arguments.OptionalInteger();
  // Length 20 with offset -3 gives a look_back of 17 and a reach of 19 + 3 = 22; offset 3 gives 23
  // and 19.
  return {.keyword = "PRC",
          .parameters = Format("%d,%d", length_, offset_),
          .field_title = TitleWithOffset("PRC", length_, offset_),
          .inputs = {{&high_, {"High", "Close"}}, {&low_, {"Low", "Close"}}},
          .outputs = {{&middle_, "Mid"}, {&upper_, "Upper"}, {&lower_, "Lower"}},
          .price_type = kPriceType2Decimals,
          .price_rule = PriceRule::kOneMoreDecimal,
          .offset = offset_,
          .look_back = length_ + offset_,
          .reach = length_ - 1 + UnusedBars()};
}

std::string OpPRC::Title(std::string_view input) const {
  return Format("Price Range Channels (%s) Len:%d, Off:%d", input, length_, offset_);
}

// A negative offset keeps as many of the input's first bars out of every window that looks back.
int32_t OpPRC::UnusedBars() const { return length_ > 1 ? std::max(-offset_, 0) : 0; }

void OpPRC::Compute(Pass& pass) {
  MovingChannel channel(length_);
  const RecordIndex start = std::max(pass.WindowStart(length_, high_, low_), pass.bars().first + UnusedBars());
  for (const RecordIndex i : RecordRange{start, pass.range().last}) {
    const auto high = high_.At(i), low = low_.At(i);
    // A bar lacking either price is passed over without emptying the channel, so a window can span
    // more than length_ records.
    if (!high || !low) continue;
    channel.Add(*high, *low);
    if (!channel.full()) continue;
    pass.Store(upper_, i, channel.high());
    pass.Store(lower_, i, channel.low());
    pass.Store(middle_, i, (channel.high() + channel.low()) * 0.5);
  }
}

}  // namespace velmora
