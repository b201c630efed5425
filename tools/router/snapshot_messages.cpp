#include "router/snapshot_messages.h"

#include <new>

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "records/packed_chunk.h"

namespace velmora::router {
namespace {

constexpr uint8_t kType = static_cast<uint8_t>(MessageType::kSnapshot);
constexpr uint8_t kForm = 1;
constexpr uint8_t kVersionWithVolume = 2;

void WritePage(ByteWriter& out, const DaySummary& summary, uint32_t page) {
  uint32_t present = 0;
  PackedChunk indexes;
  PackedChunk values;
  bool ok = true;
  for (const auto& [slot, value] : summary.slots) {
    if (slot / SlotPageMap::kSlotsPerPage != page) continue;
    const uint32_t position = slot % SlotPageMap::kSlotsPerPage;
    const uint32_t index = values.Count();
    present |= 1u << position;
    ok = ok && indexes.Store(position, static_cast<int32_t>(index)) && values.Store(index, static_cast<int32_t>(value));
  }
  out.U32(present);
  if (!ok || !indexes.Write(out) || !values.Write(out)) throw std::bad_alloc();
}

}  // namespace

std::optional<SnapshotRequest> ParseSnapshotRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  if (in.U8() != kType || in.U8() != kForm) return std::nullopt;
  SnapshotRequest request{in.U8() != 0, in.U8(), in.U32(), in.U32()};
  if (!in.AtEnd() && in.U8() == '~') request.symbol = in.TerminatedText();
  if (!in.ok()) return std::nullopt;
  return request;
}

Message SnapshotAnswer(const SnapshotRequest& request, const DaySummary& summary) {
  const ChunkMask chunks = request.chunks != 0 ? request.chunks : kDayChunk;
  ByteWriter out;
  out.U8(kType).U8(kForm).U8(request.delayed).U8(chunks).U32(request.tag).U32(request.server_id);
  out.U8(kVersionWithVolume).U32(summary.day).U8(summary.flags).U8(chunks).U8(summary.price_type);
  if (chunks & kDayChunk) {
    const auto volume = summary.slots.find(summary_slots::kVolume);
    out.U32(volume != summary.slots.end() ? volume->second : 0);
  }
  for (uint32_t page = 0; page < SlotPageMap::kPageCount; ++page) {
    if (chunks & ChunkOfPage(page)) WritePage(out, summary, page);
  }
  return out.Take();
}

std::vector<Message> SnapshotAnswerByChunk(const SnapshotRequest& request, const DaySummary& summary) {
  std::vector<Message> replies;
  const ChunkMask chunks = request.chunks != 0 ? request.chunks : kDayChunk;
  for (uint32_t page = 0; page < SlotPageMap::kPageCount; ++page) {
    SnapshotRequest one = request;
    one.chunks = ChunkOfPage(page);
    if (chunks & one.chunks) replies.push_back(SnapshotAnswer(one, summary));
  }
  return replies;
}

}  // namespace velmora::router
