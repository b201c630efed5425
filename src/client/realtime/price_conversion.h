#pragma once

#include "foundation/price_type.h"
#include "records/tick_entry.h"

namespace velmora {

class MinuteTradeBlock;
class TickBlock;

// Rounds a tick whose price type is `from` to `to`. False, and nothing changes, for any other tick.
inline bool ConvertBASalePriceType(TickEntry& tick, PriceType from, PriceType to) {
  if (tick.PriceType != from) return false;
  ConvertPriceRounded(from, to, &tick.Price, /*round=*/true);
  tick.PriceType = to;
  return true;
}

// The same for every row of a block. False when memory runs out before the last.
bool ConvertTickBlockPriceType(TickBlock& block, PriceType from, PriceType to);
bool ConvertTradeBlockPriceType(MinuteTradeBlock& block, PriceType from, PriceType to);

}  // namespace velmora
