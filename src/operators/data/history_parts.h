// The intake of a history reply that brings archived blocks, one a part, newest first. The parts are placed in
// batches, so that readers compute once a batch and not with every part.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "connection/periodic_timer.h"
#include "foundation/byte_reader.h"
#include "foundation/etime.h"

namespace velmora {

// One part of such a reply, or the mark that ends it.
struct HistoryPart {
  bool ends_reply = false;
  bool opens_reply = false;
  ETime first_time;
  ETime last_time;
  uint32_t count = 0;                // Of the block's entries, or the number of the update that it brings.
  std::span<const uint8_t> archive;  // Within the message.
};

// Nothing for a part that is cut short. Bytes after the archive are left alone.
std::optional<HistoryPart> ParseHistoryPart(ByteReader in);

// Tells when the parts that have come make a batch that is due. Runs on the dispatch thread.
class HistoryBatchTimer {
 public:
  // The first part of a batch starts the timer; a later one finds the batch due once the period has passed.
  [[nodiscard]] bool OnPartQueued(uint32_t now);
  // For the idle check.
  [[nodiscard]] bool IsDue(uint32_t now) { return timer_ && timer_->Check(now); }
  void Stop() { timer_.reset(); }

 private:
  static constexpr uint32_t kPeriodMs = 3000;

  std::optional<PeriodicTimer> timer_;
};

}  // namespace velmora
