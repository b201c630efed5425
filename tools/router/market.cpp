/*
 * Makes up a stock market from a seeded generator: first a past of daily bars, then days of ticks,
 * then one round of ticks for each second stepped. A round is a bid, an ask and a trade on one
 * exchange; the trade is entered at once into the last day's bar, whose close is where the next
 * price starts. The stocks draw from one shared generator, so the order of calls decides the
 * prices.
 */
#include "router/market.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/text.h"
#include "operators/data/snapshot/summary_slots.h"

namespace velmora::router {
namespace {

struct Company {
  const char* symbol;
  const char* name;
  int32_t price;
};

constexpr std::array<Company, 3> kCompanies = {{
    {"ABC", "ABC Industries", 10'000},
    {"XYZ", "XYZ Holdings", 4'000},
    {"QRS", "QRS Shipping", 2'500},
}};

constexpr Company kQuietCompany = {"IDL", "IDL Idle Mills", 3'000};
constexpr uint32_t kQuietSeedOffset = 1'000;

// They quote in turn, far enough from the price that it cannot cross a quote before the next turn.
constexpr std::array<uint32_t, 4> kExchanges = {'N', 'P', 'B', 'C'};
// A quote stands for three more rounds, in which the price moves by at most 3. At 10,000 the ask
// is at least 10,002; three rounds later the price is at most 10,003 and the new bid at most
// 10,001, still below that ask.
constexpr int32_t kLeastHalfSpread = 2;
constexpr int32_t kLowestPrice = 100;
// The past was quieter, which keeps it small.
constexpr int32_t kSecondsBetweenOldTrades = 15;

// Enters a trade into its day, and returns the flags that tell a snapshot to do the same.
uint16_t EnterIntoDay(std::vector<TradingDay>& days, EDate date, int32_t price, uint32_t size) {
  using namespace summary_tick_flags;
  uint16_t flags = tick_flags::kSale | kCarriesVolume;
  if (days.back().day != date) {
    days.push_back({.day = date, .open = price, .high = price, .low = price, .volume = 0});
    flags |= kSetsOpen | kSetsHigh | kSetsLow;
  }
  TradingDay& day = days.back();
  // Must be compared before the day is updated below, or no flag would be set. On a new day both
  // equal the price, and the flags were set above.
  if (price > day.high) flags |= kSetsHigh;
  if (price < day.low) flags |= kSetsLow;
  day.high = std::max(*day.high, price);
  day.low = std::min(*day.low, price);
  day.close = price;
  *day.volume += size;
  return flags;
}

}  // namespace

std::vector<TickEntry> Stock::Quotes() const {
  // Four exchanges times three ticks: the last 12 ticks hold one round of each exchange, and 8
  // quotes once the trades are gone. Without ticks the result is empty.
  const auto latest = std::span(ticks).last(std::min(ticks.size(), kExchanges.size() * Market::kTicksPerSecond));
  std::vector<TickEntry> quotes(latest.begin(), latest.end());
  std::erase_if(quotes, [](const TickEntry& tick) { return tick.IsTrade(); });
  return quotes;
}

Market::Market(ETime start, uint32_t seed)
    : random_(seed), now_{(start.day_number() - kDaysOfTicks) * (ETime::kDay / ETime::kMinute), 0} {
  for (const Company& company : kCompanies) {
    stocks_.push_back({company.symbol, company.name, static_cast<uint32_t>(stocks_.size() + 1)});
    MakeUpDays(stocks_.back(), company.price);
  }
  for (; now() < start; PassSeconds(kSecondsBetweenOldTrades)) {
    for (Stock& stock : stocks_) QuoteAndTrade(stock);
  }
  ListQuietStock(start, seed);
  // Sets the clock to the start itself, since ListQuietStock has wound it back and leaves it about
  // two days behind.
  now_ = {start.value() / ETime::kMinute, start.GetTime().seconds};
}

// It draws numbers of its own, so that the other stocks trade as they did before it was listed.
void Market::ListQuietStock(ETime start, uint32_t seed) {
  std::mt19937 others = std::exchange(random_, std::mt19937(seed + kQuietSeedOffset));
  now_ = {(start.day_number() - kDaysOfTicks) * (ETime::kDay / ETime::kMinute), 0};
  Stock& stock =
      stocks_.emplace_back(Stock{kQuietCompany.symbol, kQuietCompany.name, static_cast<uint32_t>(stocks_.size() + 1)});
  MakeUpDays(stock, kQuietCompany.price);
  const ETime last_trade(start.value() - kQuietDays * ETime::kDay);
  for (; now() < last_trade; PassSeconds(kSecondsBetweenOldTrades)) QuoteAndTrade(stock);
  stock.quiet = true;
  random_ = others;
}

void Market::AddDailyStock(std::string_view symbol, std::vector<TradingDay> days) {
  // The last stock has the highest id, so one more is new. It is taken before the erasure, which
  // may remove that last stock. Listing ABC anew in a fresh market replaces id 1 by id 5.
  Stock stock{ToUpper(symbol), ToUpper(symbol), stocks_.back().server_id + 1, std::move(days)};
  std::erase_if(stocks_, [&](const Stock& other) { return other.symbol == stock.symbol; });
  stocks_.push_back(std::move(stock));
}

void Market::Step() {
  PassSeconds(1);
  for (Stock& stock : stocks_) {
    if (stock.Trades()) QuoteAndTrade(stock);
  }
}

const Stock* Market::Find(std::string_view symbol) const {
  const auto found = std::ranges::find(stocks_, ToUpper(symbol), &Stock::symbol);
  return found == stocks_.end() ? nullptr : &*found;
}

const Stock* Market::Find(uint32_t server_id) const {
  const auto found = std::ranges::find(stocks_, server_id, &Stock::server_id);
  return found == stocks_.end() ? nullptr : &*found;
}

// Walks back in time, so that the days lead up to the price at which the ticks begin.
void Market::MakeUpDays(Stock& stock, int32_t last_close) {
  int32_t close = last_close;
  for (uint32_t age = 1; age <= kDaysBeforeTicks; ++age) {
    const int32_t reach = close / 100;
    const int32_t open = std::max(close + Between(-reach, reach), kLowestPrice);
    // Initialisers in braces are evaluated in the order written, so the draws for high, low and
    // volume fall in the same order with every compiler.
    stock.days.push_back({.day = now().day_number() - age,
                          .open = open,
                          .high = std::max(open, close) + Between(0, reach),
                          .low = std::min(open, close) - Between(0, reach),
                          .close = close,
                          .volume = 100 * Between(20'000, 40'000)});
    // The day before closes where this one opens. From a close of 10,000 the reach is 100, so the
    // open, and with it the earlier close, lies from 9,900 to 10,100.
    close = open;
  }
  std::ranges::reverse(stock.days);
}

void Market::QuoteAndTrade(Stock& stock) {
  const int32_t price = std::max(*stock.days.back().close + Between(-1, 1), kLowestPrice);
  const int32_t half_spread = kLeastHalfSpread + Between(0, 2);
  TickEntry tick{.PriceType = kPriceType2Decimals,
                 .Exchange = kExchanges[stock.ticks.size() / kTicksPerSecond % kExchanges.size()]};
  tick.SetWhen(now_);
  const auto add = [&](uint16_t flags, int32_t at) -> TickEntry& {
    tick.Flags = flags;
    tick.Price = at;
    tick.Size = static_cast<uint32_t>(100 * Between(1, 10));
    return stock.ticks.emplace_back(tick);
  };
  add(tick_flags::kBid, price - half_spread);
  add(tick_flags::kAsk, price + half_spread);
  TickEntry& trade = add(tick_flags::kSale, price);
  trade.Flags = EnterIntoDay(stock.days, now().day_number(), price, trade.Size);
}

void Market::PassSeconds(int32_t seconds) {
  const int32_t second = now_.second + seconds;
  now_ = {now_.minute + static_cast<uint32_t>(second / 60), second % 60};
}

// The standard's distributions differ from one system to the next.
int32_t Market::Between(int32_t low, int32_t high) {
  // Both ends are included: for -1 and 1 the remainder is 0 to 2, and low brings it to -1 to 1.
  // high must not be below low.
  return low + static_cast<int32_t>(random_() % static_cast<uint32_t>(high - low + 1));
}

}  // namespace velmora::router
