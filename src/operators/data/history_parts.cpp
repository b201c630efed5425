/*
 * Reads one part of a history reply from its message and times the batches in which queued parts
 * are placed.
 */
#include "operators/data/history_parts.h"

namespace velmora {
namespace {

constexpr size_t kBytesBeforePartNumber = 4;
constexpr size_t kBytesAfterPartNumber = 10;
constexpr uint16_t kEndOfReply = 0xFFFF;

}  // namespace

std::optional<HistoryPart> ParseHistoryPart(ByteReader in) {
  in.Skip(kBytesBeforePartNumber);
  const uint16_t number = in.U16();
  // The end mark is tested before the rest is read, so it may stop right after its number.
  if (in.ok() && number == kEndOfReply) return HistoryPart{.ends_reply = true};
  in.Skip(kBytesAfterPartNumber);
  HistoryPart part{.first_time = ETime(in.U32()), .last_time = ETime(in.U32())};
  part.count = in.U32();
  part.archive = in.Bytes(in.U32());
  if (!in.ok()) return std::nullopt;
  return part;
}

bool HistoryBatchTimer::OnPartQueued(uint32_t now) {
  if (timer_) return timer_->Check(now);
  timer_.emplace(now, kPeriodMs);
  return false;
}

}  // namespace velmora
