#pragma once

#include "foundation/price_type.h"
#include "records/tick_entry.h"

namespace velmora {

// Rounds a tick whose price type is `from` to `to`. False, and nothing changes, for any other tick.
inline bool ConvertBASalePriceType(TickEntry& tick, PriceType from, PriceType to) {
  if (tick.PriceType != from) return false;
  ConvertPriceRounded(from, to, &tick.Price, /*round=*/true);
  tick.PriceType = to;
  return true;
}

}  // namespace velmora
