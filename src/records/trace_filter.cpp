/*
 * Decides whether one tick passes a request's filter, testing kind and size first and then the
 * exchange list and price range as the given rule combines them.
 */
#include "records/trace_filter.h"

#include <algorithm>
#include <span>

#include "foundation/price_type.h"

namespace velmora {
namespace {

bool WantsKind(const TraceFilter& filter, const TickEntry& entry) {
  if (filter.kind_filter_on == 0) return true;
  switch (entry.Kind()) {
    case TickKind::kBid:
      return filter.bid != 0;
    case TickKind::kAsk:
      return filter.ask != 0;
    case TickKind::kTradeOrOther:
      // A tick without bid or ask bits counts as info when it is no sale or its trade is voided.
      return (entry.IsTrade() ? filter.trade : filter.info) != 0;
    case TickKind::kUnassigned:
      break;
  }
  return true;
}

bool ListsExchange(const TraceFilter& filter, uint32_t exchange) {
  // A count above the array's 20 places is cut down to them, so the span stays inside the array.
  const auto listed =
      std::span(filter.exchanges).first(std::min<size_t>(filter.exchange_count, filter.exchanges.size()));
  return std::ranges::find(listed, static_cast<int32_t>(exchange)) != listed.end();
}

bool WantsPrice(const TraceFilter& filter, const TickEntry& entry) {
  if (filter.price_filter_on == 0) return true;
  const double price = PriceTypeScale(entry.PriceType) * entry.Price;
  return price >= double{filter.min_price} && price <= double{filter.max_price};
}

}  // namespace

bool TraceFilter::Accepts(const TickEntry& entry, Rule rule) const {
  if (!WantsKind(*this, entry) || entry.Size < min_size) return false;
  if (exchange_count == 0) return WantsPrice(*this, entry);
  return ListsExchange(*this, entry.Exchange) && (rule == Rule::kExchangesElsePrice || WantsPrice(*this, entry));
}

}  // namespace velmora
