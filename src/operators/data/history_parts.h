// The intake of a history reply that brings archived blocks, one a part, newest first. The parts are placed in
// batches, so that readers compute once a batch and not with every part.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "connection/periodic_timer.h"
#include "foundation/byte_reader.h"
#include "foundation/etime.h"
#include "operators/framework/pending_request.h"

namespace velmora {

// One part of such a reply, or the mark that ends it. Its number tells nothing of its place: a server may number the
// parts in any way, and give them all 0.
struct HistoryPart {
  bool ends_reply = false;
  ETime first_time;
  ETime last_time;
  uint32_t count = 0;                // Of the block's entries, or the number of the update that it brings.
  std::span<const uint8_t> archive;  // Within the message.

  // A server may send a block without entries, anywhere in a reply, with the times 0. It has no place among the
  // records, and is passed over.
  bool HasNoTimes() const { return first_time == ETime() && last_time == ETime(); }
};

// Nothing for a part that is cut short. Bytes after the archive are left alone.
std::optional<HistoryPart> ParseHistoryPart(ByteReader in);

// What a history operator asks for once a spoiled stream is sound again. One that holds nothing asks for all that its
// sets last wanted: a forged end of a reply may have told them that there is nothing. Runs on the dispatch thread.
class RepairAsk {
 public:
  void Want(TimeSpan span) { wanted_ = span; }
  void OnRepaired() { repaired_ = true; }
  // Once after each repair, when the operator holds nothing and awaits nothing.
  [[nodiscard]] std::optional<TimeSpan> TakeDue(bool holds_nothing, bool pending) {
    const bool due = std::exchange(repaired_, false) && holds_nothing && !pending;
    return due ? wanted_ : std::nullopt;
  }

 private:
  std::optional<TimeSpan> wanted_;  // The span of the last update that the sets asked for.
  bool repaired_ = false;           // The stream has been sound again since it was spoiled.
};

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
