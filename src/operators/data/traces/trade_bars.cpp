/*
 * Folds trades into the price, volume and average fields of bars, one trade at a time. A trade is
 * brought to the fields' price type, then adjusted, and goes either into the open, high, low and
 * close or into a separate filter range. The fields must be added before the other methods touch
 * them, since a handle has no field behind it until then. Corporate actions are kept beside the
 * prices and do not change them.
 */
#include "operators/data/traces/trade_bars.h"

#include <algorithm>

#include "client/reference/corp_acts.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {
namespace {

// Stores the price where it lies beyond the field's value, and gives the value that the field then has.
int32_t Raise(Field<int32_t>& high, RecordIndex bar, int32_t price) {
  // In a bar without a value the price competes with itself, so the first trade sets the field.
  price = std::max(price, high.At(bar).value_or(price));
  high.Store(bar, price);
  return price;
}

int32_t Lower(Field<int32_t>& low, RecordIndex bar, int32_t price) {
  price = std::min(price, low.At(bar).value_or(price));
  low.Store(bar, price);
  return price;
}

}  // namespace

bool TradeBars::AddFields(OpFieldSet& fields) {
  const bool added = fields.Add(open_, "Open") && fields.Add(high_, "High") && fields.Add(low_, "Low") &&
                     fields.Add(close_, "Close", kPriceField) && fields.Add(volume_, "Volume") &&
                     fields.Add(action_, "CorpActs") && fields.Add(action_n_, "CorpActsN") &&
                     fields.Add(action_d_, "CorpActsD") && fields.Add(filter_high_, "FilterHigh") &&
                     fields.Add(filter_low_, "FilterLow") && fields.Add(averages_[0], "AvgHL") &&
                     fields.Add(averages_[1], "AvgHLC") && fields.Add(averages_[2], "AvgOHLC") &&
                     fields.Add(averages_[3], "AvgOC");
  // Only a bound handle can take a price type, so this waits until the whole chain has succeeded.
  if (added) volume_.set_price_type(kPriceTypeThousands);
  return added;
}

void TradeBars::SetPriceType(PriceType type) {
  // The handles are copied into the list, but each copy points at the same field, so the type
  // sticks.
  for (Field<int32_t> price : {open_, high_, low_, close_, filter_high_, filter_low_}) price.set_price_type(type);
  for (Field<int32_t>& average : averages_) average.set_price_type(type);
}

void TradeBars::Add(RecordIndex bar, const TickEntry& trade, std::optional<double> adjustment, TradeOrder order) {
  int32_t price = trade.Price;
  if (trade.PriceType != price_type()) ConvertPrice(trade.PriceType, price_type(), &price);
  auto size = static_cast<int32_t>((trade.Flags & tick_flags::kNegativeSize) != 0 ? 0u - trade.Size : trade.Size);
  // Price and size move in opposite directions, which keeps their product: a factor of 0.5 turns
  // 300 at 4000 into 600 at 2000.
  if (adjustment) {
    price = SaturateTo<int32_t>(price * *adjustment);
    size = SaturateTo<int32_t>(size / *adjustment);
  }

  const bool sets_prices = (trade.Flags & tick_flags::kKeepIndividually) == 0;
  if (sets_prices) {
    AddPrice(bar, price, order);
  } else {
    Raise(filter_high_, bar, price);
    Lower(filter_low_, bar, price);
  }
  // A trade that is kept out of the prices and has no size leaves the volume without a value,
  // while an ordinary trade stores even a 0.
  if (sets_prices || size != 0) AddVolume(bar, size);
}

void TradeBars::AddPrice(RecordIndex bar, int32_t price, TradeOrder order) {
  // Must be read before the close is stored below, as the close marks whether a price has entered
  // the bar. After a first price of 10, an older trade at 12 gives open 12, high 12, low 10 and
  // close 10.
  const bool is_first = !close_.Has(bar);
  if (is_first || order == TradeOrder::kOlder) open_.Store(bar, price);
  if (is_first || order == TradeOrder::kNewer) close_.Store(bar, price);
  const Ohlc prices{open_.At(bar).value_or(price), Raise(high_, bar, price), Lower(low_, bar, price),
                    close_.At(bar).value_or(price)};
  for (size_t i = 0; i < averages_.size(); ++i) {
    if (const auto average = AverageOf(kPriceAverages[i], prices)) averages_[i].Store(bar, *average);
  }
}

void TradeBars::AddVolume(RecordIndex bar, int32_t size) {
  // The sum is formed in 64 bits because signed overflow in 32 would be undefined.
  volume_.Store(bar, static_cast<int32_t>(int64_t{volume_.At(bar).value_or(0)} + size));
}

void TradeBars::MarkCorpAction(RecordIndex bar, const CorpAction& action) {
  action_.Store(bar, action.Packed());
  action_n_.Store(bar, action.a);
  action_d_.Store(bar, action.b);
}

bool TradeBars::IsCorpActionField(FieldIndex field) const {
  return field == action_.index() || field == action_n_.index() || field == action_d_.index();
}

// The two separate numbers win over the packed pair, which holds one byte for each: 0x0201 reads
// "2 for 1".
std::optional<std::string> TradeBars::CorpActionText(RecordIndex bar) const {
  if (action_n_.Has(bar) && action_d_.Has(bar)) {
    return FormatSignificant(action_n_[bar]) + " for " + FormatSignificant(action_d_[bar]);
  }
  if (action_.Has(bar)) return Format("%d for %d", action_[bar] >> 8, action_[bar] & 0xFF);
  return std::nullopt;
}

}  // namespace velmora
