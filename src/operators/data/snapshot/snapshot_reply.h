#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "operators/data/snapshot/esummary.h"

namespace velmora {

struct SnapshotReply {
  bool delayed = false;
  ChunkMask announced_chunks = 0;  // Their fields are reported, whatever the summary holds.
  std::optional<ESummary> summary{};
};

// Reads the whole message. One that ends with its routing header has no summary. One that ends within a later chunk
// gives the chunks before; one that ends sooner is malformed.
std::optional<SnapshotReply> ParseSnapshotMessage(std::span<const uint8_t> message);

}  // namespace velmora
