#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/memory.h"
#include "records/field_codings.h"
#include "records/tick_entry.h"

namespace velmora {

// The latest bid, ask or sale of one real-time stream, with the state that its sender and receiver keep in step. The
// first message of a stream carries the record whole (the full form), later ones only what changed (the delta form).
// A `payload` is such a message without its type byte.
//
// The server checks our copy against its own byte for byte, so the layout is fixed. There is no lock.
struct BASaleRecord : Pooled {
  static constexpr uint32_t kNoId = 0xFFFFFFFF;

  // How a delta begins.
  struct DeltaHeader {
    uint32_t record_id;
    uint32_t bit_position;  // Where the changed fields start.
  };

  // With `allocate_id` the record holds an id of the process-wide IdAllocator until it is decoded over or destroyed.
  explicit BASaleRecord(bool allocate_id = false);
  ~BASaleRecord();
  BASaleRecord(const BASaleRecord&) = delete;
  BASaleRecord& operator=(const BASaleRecord&) = delete;

  // The full form.
  std::vector<uint8_t> Encode() const;

  // Takes every field from a full form and returns the bytes used. A cut form gives 0 and changes nothing.
  [[nodiscard]] size_t Decode(std::span<const uint8_t> payload);

  // The sender's side: makes `next` the record's entry and returns the delta form that does the same to the receiver's
  // copy. Empty when no delta can say it; the full form must then be sent.
  [[nodiscard]] std::vector<uint8_t> EncodeDelta(const TickEntry& next);

  static std::optional<DeltaHeader> ReadDeltaHeader(std::span<const uint8_t> payload);

  enum class DeltaResult {
    kApplied,
    kCut,        // A field is cut short.
    kOutOfStep,  // A code names a place beyond its list's count: our lists no longer match the sender's.
  };
  // Applies the changed fields of a delta form. Changes nothing unless the result is kApplied.
  [[nodiscard]] DeltaResult ApplyDelta(std::span<const uint8_t> payload, uint32_t bit_position);

  // Takes the sender's copy of this record's bytes when it is whole: all of them, for the same record id, with no list
  // longer than a list can be and no multiplier of 0. Keeps its own owns-id flag. False changes nothing.
  [[nodiscard]] bool TakeCopy(std::span<const uint8_t> copy);

  std::span<const uint8_t> Bytes() const { return {reinterpret_cast<const uint8_t*>(this), sizeof(*this)}; }

  TickEntry entry;
  bool owns_id = false;
  CodingState coding;
  uint32_t record_id = kNoId;
  uint32_t symbol_id = 0;  // The server's id of the symbol, not our index.

 private:
  void ReleaseId();
};

static_assert(sizeof(BASaleRecord) == 180);
static_assert(offsetof(BASaleRecord, entry) == 0 && offsetof(BASaleRecord, owns_id) == 24 &&
              offsetof(BASaleRecord, coding) == 25 && offsetof(BASaleRecord, record_id) == 172 &&
              offsetof(BASaleRecord, symbol_id) == 176);

}  // namespace velmora
