// The router's side of tick and minute history.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/requests/history_request.h"
#include "foundation/etime.h"
#include "records/tick_entry.h"
#include "records/trace_filter.h"
#include "router/peer.h"

namespace velmora::router {

// A request for history of any kind.
struct TraceRequest {
  HistoryKind kind = HistoryKind::kTicks;
  bool delayed = false;
  uint32_t server_id = 0;
  uint32_t tag = 0;
  ETime from{};               // A request in the short form has a count here, and so gets all that there is.
  ETime to{};                 // 0 stands for the present.
  uint16_t granularity = 0;   // The minutes for which minute trades are thinned out together.
  std::string stored_text{};  // Names the symbol when `server_id` is 0. Fill the id in before answering.
  TraceFilter filter{};
};

std::optional<TraceRequest> ParseTraceRequest(std::span<const uint8_t> message);

// A part of a reply of any kind, as far as its header. Parts are numbered from 0 and sent newest first.
Message HistoryPartHeader(const TraceRequest& request, uint16_t number);
Message HistoryEnd(const TraceRequest& request);

// How the parts of a reply are numbered. The router counts from 0; a server may as well give them all 0, or any
// numbers but that of the end.
enum class PartNumbering { kCounting, kAllZero, kSpaced };
// Numbers the parts of a reply of any kind so. The end stays as it is.
void Renumber(std::vector<Message>& reply, PartNumbering numbering);

// Shapes that a server's reply may take and the router's own never do: other numbers, or an empty block with the times
// 0 at a place among the parts.
struct ReplyShape {
  const char* what;
  PartNumbering numbering;
  std::optional<size_t> empty_at;
};
inline constexpr ReplyShape kOtherReplyShapes[] = {
    {"parts numbered 0, 7, 14", PartNumbering::kSpaced, std::nullopt},
    {"every part numbered 0", PartNumbering::kAllZero, std::nullopt},
    {"an empty block first", PartNumbering::kCounting, 0},
    {"an empty block in the middle", PartNumbering::kCounting, 1},
};

// One block of the kind that was asked for, from `first` to `last` inclusive, with the ticks that pass the filter.
Message TracePart(const TraceRequest& request, uint16_t number, ETime first, ETime last,
                  std::span<const TickEntry> ticks);

// A whole reply. `history` is all that the symbol has, oldest first. It is cut at every full and half hour, so that a
// block begins at the same time in every reply. Nothing later than the end of the request is sent.
std::vector<Message> TraceAnswer(const TraceRequest& request, std::span<const TickEntry> history);

// Makes the client ask again for the ticks from `from` on.
Message TraceChangeNotice(uint32_t server_id, ETime from);

}  // namespace velmora::router
