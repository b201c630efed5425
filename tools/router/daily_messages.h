// The router's side of daily history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/etime.h"
#include "foundation/price_type.h"
#include "router/peer.h"

namespace velmora::router {

struct DailyRequest {
  uint32_t server_id = 0;
  uint32_t tag = 0;
  ETime from{};
  ETime to{};                 // 0 stands for the present.
  std::string stored_text{};  // Names the symbol when `server_id` is 0. Fill the id in before answering.
};

// Refuses the requests for other kinds of history.
std::optional<DailyRequest> ParseDailyRequest(std::span<const uint8_t> message);

struct TradingDay {
  EDate day = 0;
  std::optional<int32_t> open{};
  std::optional<int32_t> high{};
  std::optional<int32_t> low{};
  std::optional<int32_t> close{};
  std::optional<uint32_t> volume{};
  std::optional<uint32_t> open_interest{};
  PriceType price_type = kPriceType2Decimals;
};

// One block, from the start of its first day to the end of its last. It needs at least one day, oldest first.
// Parts are numbered from 0 and sent newest first.
Message DailyPart(const DailyRequest& request, uint16_t number, std::span<const TradingDay> days);
Message DailyEnd(const DailyRequest& request);

// A whole reply. `history` is all that the symbol has, oldest first; it is cut into blocks counted from its start, so
// that a block begins on the same day in every reply.
std::vector<Message> DailyAnswer(const DailyRequest& request, std::span<const TradingDay> history,
                                 size_t days_per_block = 250);

// Makes the client ask again for the days from `from` on.
Message DailyChangeNotice(uint32_t server_id, ETime from);

}  // namespace velmora::router
