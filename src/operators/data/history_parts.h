// The intake of a history reply that brings archived blocks, one a part, newest first. The parts are placed in
// batches, so that readers compute once a batch and not with every part.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "connection/periodic_timer.h"
#include "foundation/byte_reader.h"
#include "foundation/etime.h"
#include "foundation/memory.h"
#include "operators/framework/pending_request.h"

namespace velmora {

// One part of such a reply, or the mark that ends it.
struct HistoryPart {
  bool ends_reply = false;
  bool opens_reply = false;
  uint16_t number = 0;
  ETime first_time;
  ETime last_time;
  uint32_t count = 0;                // Of the block's entries, or the number of the update that it brings.
  std::span<const uint8_t> archive;  // Within the message.
};

// Nothing for a part that is cut short. Bytes after the archive are left alone.
std::optional<HistoryPart> ParseHistoryPart(ByteReader in);

// Whether the parts of one reply make one run: numbered on from 0, each once, newest first, and within the times that
// were asked for. A part that breaks the run spoils the whole reply, which is then asked for again: a server that
// repeats or garbles its frames cannot place stale blocks over newer records that way.
class ReplyRun {
 public:
  // `asked` runs to 0 for the present. No part begins more than a week after `server_now`, where the server has told
  // its time. False spoils the run.
  [[nodiscard]] bool Take(const HistoryPart& part, TimeSpan asked, std::optional<uint64_t> server_now);
  bool spoiled() const { return spoiled_; }
  // For the next reply.
  void Reset() { *this = {}; }

 private:
  bool Fits(const HistoryPart& part, TimeSpan asked, ETime latest) const;

  uint16_t next_ = 0;
  std::optional<ETime> oldest_;  // The first time of the last part taken.
  bool spoiled_ = false;
};

// Whether a spoiled reply's span is asked for again: once, and a reply that comes spoiled again is left as it is, so
// that no server can keep us asking. Its span is kept until the stream has been sound for a while.
class ReplyRepeats {
 public:
  // When a reply has ended, with the span that it answers if that is known.
  [[nodiscard]] bool AskAgain(bool spoiled, const std::optional<TimeSpan>& span) {
    const bool left = spoiled && span && asked_again_;
    if (left && std::ranges::find(left_, *span) == left_.end()) left_.push_back(*span);
    asked_again_ = spoiled && span && !asked_again_;
    return asked_again_;
  }
  // The spans of replies that were left as they came.
  [[nodiscard]] EVector<TimeSpan> TakeLeft() { return std::exchange(left_, {}); }

 private:
  bool asked_again_ = false;  // The next reply brings the span of a spoiled one.
  EVector<TimeSpan> left_;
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
