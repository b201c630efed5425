#include "operators/data/history_parts.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr size_t kBytesBeforePartNumber = 4;
constexpr size_t kBytesAfterPartNumber = 10;
constexpr uint16_t kEndOfReply = 0xFFFF;
constexpr uint64_t kLongestAhead = 7 * ETime::kDay;

}  // namespace

std::optional<HistoryPart> ParseHistoryPart(ByteReader in) {
  in.Skip(kBytesBeforePartNumber);
  const uint16_t number = in.U16();
  if (in.ok() && number == kEndOfReply) return HistoryPart{.ends_reply = true};
  in.Skip(kBytesAfterPartNumber);
  HistoryPart part{
      .opens_reply = number == 0, .number = number, .first_time = ETime(in.U32()), .last_time = ETime(in.U32())};
  part.count = in.U32();
  part.archive = in.Bytes(in.U32());
  if (!in.ok()) return std::nullopt;
  return part;
}

bool ReplyRun::Take(const HistoryPart& part, TimeSpan asked, std::optional<uint64_t> server_now) {
  const ETime latest = server_now
                           ? ETime(static_cast<uint32_t>(std::min<uint64_t>(*server_now + kLongestAhead, UINT32_MAX)))
                           : ETime(UINT32_MAX);
  spoiled_ = spoiled_ || !Fits(part, asked, latest);
  if (spoiled_) return false;
  ++next_;
  oldest_ = part.first_time;
  return true;
}

bool ReplyRun::Fits(const HistoryPart& part, TimeSpan asked, ETime latest) const {
  const bool in_order =
      part.number == next_ && part.first_time <= part.last_time && (!oldest_ || part.last_time <= *oldest_);
  // Older parts than were asked for may follow the newest.
  const bool asked_for =
      (oldest_ || part.last_time >= asked.from) && (asked.to == ETime() || part.first_time <= asked.to);
  return in_order && asked_for && part.first_time <= latest;
}

bool HistoryBatchTimer::OnPartQueued(uint32_t now) {
  if (timer_) return timer_->Check(now);
  timer_.emplace(now, kPeriodMs);
  return false;
}

}  // namespace velmora
