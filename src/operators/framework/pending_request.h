#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/etime.h"

namespace velmora {

// The times for which history is wanted.
struct TimeSpan {
  ETime from;
  ETime to;

  bool operator==(const TimeSpan&) const = default;
};

// Keeps an operator to one history request at a time. What is wanted while one is out is folded into a single span.
//
//   UpdateSpan:      if (!request_.Defer(span)) { request_.Begin(span); ... send ... }
//   end of history:  if (const auto next = request_.Finish()) RequestUpdate(*next);
//                    if (!request_.pending()) NotifyRequestDone();
//   OnLoggedOn:      if (const auto lost = request_.Abandon()) RequestUpdate(*lost);
class PendingRequest {
 public:
  bool pending() const { return out_.has_value(); }

  // True, with `span` kept for later, while a request is out.
  [[nodiscard]] bool Defer(TimeSpan span) {
    if (pending()) deferred_ = Join(span, deferred_);
    return pending();
  }

  // Also for a request that could not be sent: Abandon then gives it back after the next logon.
  void Begin(TimeSpan span) {
    out_ = span;
    replies_ahead_ = replies_due_;
  }

  // An operator that also asks for refreshes counts all that it sends, so that it can tell the replies apart: they
  // come in order, and all look alike.
  void CountSent() { ++replies_due_; }
  // True when the reply that has ended is that of the pending request.
  [[nodiscard]] bool CountReplyEnd() {
    if (replies_due_ > 0) --replies_due_;
    if (replies_ahead_ == 0) return pending();
    --replies_ahead_;
    return false;
  }
  void ForgetDueReplies() { replies_due_ = replies_ahead_ = 0; }

  // The request has been answered. Returns what was wanted meanwhile.
  [[nodiscard]] std::optional<TimeSpan> Finish() {
    out_.reset();
    return std::exchange(deferred_, std::nullopt);
  }

  // The request will never be answered. Returns all that is still wanted.
  [[nodiscard]] std::optional<TimeSpan> Abandon() {
    if (!pending()) return std::nullopt;
    const TimeSpan lost = *out_;
    return Join(lost, Finish());
  }

 private:
  static TimeSpan Join(TimeSpan span, const std::optional<TimeSpan>& other) {
    return other ? TimeSpan{std::min(span.from, other->from), std::max(span.to, other->to)} : span;
  }

  std::optional<TimeSpan> out_;
  std::optional<TimeSpan> deferred_;
  uint32_t replies_due_ = 0;
  uint32_t replies_ahead_ = 0;  // Of the pending request's.
};

}  // namespace velmora
