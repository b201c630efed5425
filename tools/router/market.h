// A made-up market that trades at every hour of every day. The same seed and start give the same one on every system.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/etime.h"
#include "records/tick_entry.h"
#include "router/daily_messages.h"

namespace velmora::router {

// A stock, with the record of all that it has done. Prices are in cents.
struct Stock {
  std::string symbol;
  std::string name;
  uint32_t server_id = 0;
  std::vector<TradingDay> days{};  // Oldest first and never empty; the last may be under way.
  std::vector<TickEntry> ticks{};  // Oldest first. A stock without any is known only by its days.
  bool quiet = false;              // It has ticks, but has not traded for days, and trades no more.

  bool IsLive() const { return !ticks.empty(); }
  bool Trades() const { return IsLive() && !quiet; }
  // The latest bid and ask of every exchange.
  std::vector<TickEntry> Quotes() const;
};

// It has no lock, and no clock but its own.
class Market {
 public:
  static constexpr uint32_t kDaysOfTicks = 3;
  static constexpr uint32_t kDaysBeforeTicks = 730;
  // The quiet stock traded in the first of the days of ticks, and has not since.
  static constexpr std::string_view kQuietSymbol = "IDL";
  static constexpr uint32_t kQuietDays = 2;

  // With the history up to `start`.
  explicit Market(ETime start, uint32_t seed = 1);

  // Lists a stock that has these days, at least one, and never trades. It replaces any other of its symbol.
  void AddDailyStock(std::string_view symbol, std::vector<TradingDay> days);

  // A second passes, in which every stock that trades is quoted and trades. Each has kTicksPerSecond more ticks
  // afterwards.
  static constexpr size_t kTicksPerSecond = 3;
  void Step();

  ETime now() const { return now_.ToETime(); }
  bool DayHasJustBegun() const { return now().time_of_day() == 0 && now_.second == 0; }
  std::span<const Stock> stocks() const { return stocks_; }
  // Null when there is none.
  const Stock* Find(std::string_view symbol) const;
  const Stock* Find(uint32_t server_id) const;

 private:
  void ListQuietStock(ETime start, uint32_t seed);
  void MakeUpDays(Stock& stock, int32_t last_close);
  void QuoteAndTrade(Stock& stock);
  void PassSeconds(int32_t seconds);
  int32_t Between(int32_t low, int32_t high);

  std::mt19937 random_;
  TickTime now_;
  std::vector<Stock> stocks_;
};

}  // namespace velmora::router
