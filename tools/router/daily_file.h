#pragma once

#include <string_view>
#include <vector>

#include "router/daily_messages.h"

namespace velmora::router {

// Reads the header "date,open,high,low,close,volume" and at least one line such as "2003-06-18,10.00,10.50,9.75,
// 10.25,120000", oldest first. An empty cell is an absent value. Throws std::runtime_error, which names the bad line.
std::vector<TradingDay> ParseDailyFile(std::string_view text);

}  // namespace velmora::router
