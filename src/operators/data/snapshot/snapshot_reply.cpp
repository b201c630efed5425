/*
 * Decodes a snapshot message front to back with one ByteReader, so the order of the reads is the
 * layout. ParseSnapshotMessage takes the header, ReadSummary the summary's own fields, and
 * ReadPage the slots of a page whose chunk the mask names. A page that cannot be read ends the
 * summary, and a summary left with no chunk rejects the message.
 */
#include "operators/data/snapshot/snapshot_reply.h"

#include <algorithm>

#include "foundation/byte_reader.h"
#include "records/packed_chunk.h"

namespace velmora {
namespace {

constexpr uint8_t kFirstVersionWithVolume = 2;

// A slot that is said to be present, but has no index or an index without a value, stays absent.
bool ReadPage(ByteReader& in, uint32_t page, SlotPageMap& slots) {
  const uint32_t present = in.U32();
  PackedChunk indexes;
  PackedChunk values;
  if (!indexes.Read(in) || !values.Read(in) || !in.ok() || !slots.AddPage(page)) return false;
  for (uint32_t i = 0; i < std::min(indexes.Count(), SlotPageMap::kSlotsPerPage); ++i) {
    // Slots pick their values by index and so can share one: with present 0b101, indexes 0, 9, 0
    // and the single value -5, slots 0 and 2 both get -5 and slot 1 stays absent.
    const uint32_t index = indexes.GetUnsigned(i);
    if ((present >> i & 1) == 0 || index >= values.Count()) continue;
    slots.Set(page * SlotPageMap::kSlotsPerPage + i, static_cast<uint32_t>(values.GetSigned(index)));
  }
  return true;
}

ESummary ReadSummary(ByteReader& in) {
  ESummary summary;
  const uint8_t version = in.U8();
  summary.day = in.U32();
  summary.flags = in.U8();
  const ChunkMask chunks = std::max(in.U8(), kDayChunk);
  summary.price_type = in.U8();
  const uint32_t volume = (chunks & kDayChunk) && version >= kFirstVersionWithVolume ? in.U32() : 0;

  for (uint32_t page = 0; page < SlotPageMap::kPageCount; ++page) {
    if ((chunks & ChunkOfPage(page)) && !ReadPage(in, page, summary.slots)) return summary;
  }
  if (chunks & kDayChunk) summary.slots.Set(summary_slots::kVolume, volume);
  return summary;
}

}  // namespace

std::optional<SnapshotReply> ParseSnapshotMessage(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(2);
  // Braced initializers run left to right, so the delay byte is read before the mask.
  SnapshotReply reply{.delayed = in.U8() != 0, .announced_chunks = in.U8()};
  in.Skip(8);  // The tag and the server id, by which it was routed.
  if (!in.ok()) return std::nullopt;
  if (in.AtEnd()) return reply;
  reply.summary = ReadSummary(in);
  if (reply.summary->Chunks() == 0) return std::nullopt;
  return reply;
}

}  // namespace velmora
