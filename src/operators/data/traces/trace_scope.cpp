/*
 * Turns the filter keys of a request's parameter text into a TraceFilter, and decides from the
 * request's time range whether the trace is live or historic.
 */
#include "operators/data/traces/trace_scope.h"

#include "foundation/find_param.h"
#include "foundation/numbers.h"
#include "foundation/tokenizer.h"

namespace velmora {
namespace {

constexpr uint16_t kMostExchanges = 2;
constexpr int64_t kOldestLiveEnd = 5 * ETime::kMinute;

// Keeps the first character of each code, so "NYS,Q" gives 'N' and 'Q'. Codes after the second are
// ignored.
void ParseExchanges(std::string_view list, TraceFilter& filter) {
  for (Tokenizer codes(list, ","); filter.exchange_count < kMostExchanges;) {
    const auto code = codes.NextToken();
    if (!code) return;
    filter.exchanges[filter.exchange_count++] = static_cast<int8_t>(code->front());
  }
}

}  // namespace

TraceFilter ParseFilters(std::string_view parameters) {
  const auto value = [&](std::string_view key) { return FindParam(parameters, key).value_or(""); };
  TraceFilter filter;
  filter.ask = ParseInt(value("&FilterAsk"));
  filter.bid = ParseInt(value("&FilterBid"));
  filter.trade = ParseInt(value("&FilterTrade"));
  filter.info = ParseInt(value("&FilterInfo"));
  filter.kind_filter_on = filter.ask != 0 || filter.bid != 0 || filter.trade != 0 || filter.info != 0;
  filter.min_size = ParseUnsigned(value("&FilterVolume"));
  ParseExchanges(value("&FilterExg"), filter);
  filter.min_price = static_cast<float>(ParseDouble(value("&FilterMinPrice")));
  filter.max_price = static_cast<float>(ParseDouble(value("&FilterMaxPrice")));
  // One bound other than 0 is enough: a maximum of 50 with a minimum of 0 switches the filter on.
  filter.price_filter_on = filter.min_price != 0 || filter.max_price != 0;
  return filter;
}

// A given begin makes the request historic whatever its end. At a server time of 10:00, an end of
// 9:56 is live and one of 9:55 is historic.
TraceScope::TraceScope(const OpRequest& request, ETime server_time)
    : filter(ParseFilters(request.parameters())),
      live(!request.range.begin_given && request.range.end.value() > server_time.value() - kOldestLiveEnd) {}

}  // namespace velmora
