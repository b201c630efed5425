#pragma once

#include <cstdint>
#include <string_view>

// The conditions that TickEntry::Indicator names: one table for bids and asks, one for everything else. A code has four
// characters. Each look-up gives the empty text for an index beyond its table.

namespace velmora {

std::string_view BidAskConditionName(uint32_t index);
std::string_view BidAskConditionCode(uint32_t index);
std::string_view TradeConditionName(uint32_t index);
std::string_view TradeConditionCode(uint32_t index);

}  // namespace velmora
