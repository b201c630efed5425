#pragma once

#include <array>
#include <cstdint>

#include "records/tick_entry.h"

namespace velmora {

// Which ticks a time-and-sales request wants. A new filter lets everything pass. The history request copies fields to
// the wire, hence their widths.
struct TraceFilter {
  // How a list of exchanges and a price range combine.
  enum class Rule {
    kExchangesAndPrice,   // Both must hold: the column copy between tick blocks.
    kExchangesElsePrice,  // A list of exchanges puts the price range out of force: ticks taken one by one.
  };

  bool IsActive() const { return kind_filter_on != 0 || min_size != 0 || exchange_count != 0 || price_filter_on != 0; }
  bool Accepts(const TickEntry& entry, Rule rule) const;

  uint32_t kind_filter_on = 0;  // The next four switches count only while this is on.
  int32_t bid = 0;
  int32_t ask = 0;
  int32_t trade = 0;
  int32_t info = 0;
  uint32_t min_size = 0;
  std::array<int32_t, 20> exchanges = {};
  uint32_t price_filter_on = 0;  // Then both bounds apply, even one left at 0.
  float min_price = 0;
  float max_price = 0;
  uint16_t exchange_count = 0;
};

}  // namespace velmora
