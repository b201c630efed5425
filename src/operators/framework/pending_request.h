#pragma once

#include <algorithm>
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
  void Begin(TimeSpan span) { out_ = span; }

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
};

}  // namespace velmora
