// The router's side of snapshots.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/etime.h"
#include "foundation/price_type.h"
#include "operators/data/snapshot/summary_slots.h"
#include "router/peer.h"

namespace velmora::router {

struct SnapshotRequest {
  bool delayed = false;
  ChunkMask chunks = kDayChunk;  // 0 stands for kDayChunk.
  uint32_t server_id = 0;
  uint32_t tag = 0;
  std::string symbol{};  // The stored text, sent only in place of a server id.
};

std::optional<SnapshotRequest> ParseSnapshotRequest(std::span<const uint8_t> message);

// A symbol's trading day.
struct DaySummary {
  EDate day = 0;
  PriceType price_type = kPriceType2Decimals;
  std::map<uint8_t, uint32_t> slots{};  // See summary_slots.
  uint8_t flags = 0;
};

// Every chunk that was asked for, empty ones too, under the request's tag, server id and delay. A client that accepts
// it expects the symbol's ticks from then on, and goes on to ask for the chunks that its derived fields need.
Message SnapshotAnswer(const SnapshotRequest& request, const DaySummary& summary);
// The same chunks in one reply each, lowest first, as a server may send them.
std::vector<Message> SnapshotAnswerByChunk(const SnapshotRequest& request, const DaySummary& summary);

}  // namespace velmora::router
