#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "records/tick_entry.h"

namespace velmora {

// The ticks of a busy, made-up share: several a second, four quotes to a trade, a price that wanders by the cent,
// mostly round lots, a handful of exchanges. The same seed gives the same ticks on every system.
inline std::vector<TickEntry> MakeTickStream(size_t count, uint32_t seed = 1) {
  constexpr std::array<uint16_t, 5> kFlags = {tick_flags::kBid, tick_flags::kAsk, tick_flags::kBid, tick_flags::kAsk,
                                              tick_flags::kSale};
  constexpr std::array<uint32_t, 8> kExchanges = {'N', 'N', 'N', 'Q', 'Q', 'P', 'B', 'C'};
  std::mt19937 random(seed);
  const auto below = [&random](uint32_t limit) { return static_cast<uint32_t>(random() % limit); };

  std::vector<TickEntry> ticks(count);
  uint32_t second = 0;
  int32_t bid = 25'000;
  for (TickEntry& tick : ticks) {
    if (below(4) == 0) second += 1 + below(2);
    if (below(8) == 0) bid += below(2) == 0 ? 1 : -1;
    tick.SetWhen({105'000'000 + second / 60, static_cast<int32_t>(second % 60)});
    tick.PriceType = 12;
    tick.Flags = kFlags[below(kFlags.size())];
    tick.Indicator = below(50) == 0 ? below(20) : 0;
    tick.Exchange = kExchanges[below(kExchanges.size())];
    tick.Price = tick.Kind() == TickKind::kBid ? bid : bid + 1;
    tick.Size = below(20) == 0 ? 1 + below(2000) : 100 * (1 + below(10));
  }
  return ticks;
}

}  // namespace velmora
