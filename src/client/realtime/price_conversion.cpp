#include "client/realtime/price_conversion.h"

#include "records/minute_trade_block.h"
#include "records/tick_block.h"

namespace velmora {
namespace {

bool ConvertRows(RecordBlock& block, PriceType from, PriceType to) {
  for (int32_t row = 0; row < block.GetCount(); ++row) {
    TickEntry tick = block.GetEntry(row);
    if (!ConvertBASalePriceType(tick, from, to)) continue;
    if (!block.SetPriceType(row, to)) return false;
    if (!block.SetPrice(row, tick.Price)) {
      static_cast<void>(block.SetPriceType(row, from));
      return false;
    }
  }
  return true;
}

}  // namespace

bool ConvertTickBlockPriceType(TickBlock& block, PriceType from, PriceType to) { return ConvertRows(block, from, to); }

bool ConvertTradeBlockPriceType(MinuteTradeBlock& block, PriceType from, PriceType to) {
  return ConvertRows(block, from, to);
}

}  // namespace velmora
