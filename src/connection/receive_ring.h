#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "connection/frame.h"
#include "foundation/memory.h"
#include "platform/event.h"

namespace velmora {

// Messages on their way from the network thread (the only writer) to the dispatch thread (the only reader), without a
// lock. Each is stored in one piece, as a frame; a length of 0 sends the reader back to the start.
class ReceiveRing {
 public:
  // An empty ring of this size takes the longest message, wherever its offsets stand.
  static constexpr uint32_t kSafeSize = 2 * (kLongestIncomingMessage + 2 * kFrameHeaderSize);

  // Only while there is neither writer nor reader. False when memory is short.
  [[nodiscard]] bool Allocate(uint32_t size);

  // For the writer. The message must not be empty. False when there is no room.
  [[nodiscard]] bool TryPush(std::span<const uint8_t> message);
  // For the writer: waits for room. False when the ring is being discarded.
  [[nodiscard]] bool Push(std::span<const uint8_t> message);
  // For the writer: waits until the reader has taken everything, or the ring is being discarded.
  void AwaitDrained(Deadline deadline);

  // For the reader. The oldest message, valid until Pop(), or an empty span.
  std::span<const uint8_t> Front();
  void Pop();
  // For the reader, after some Pop()s: lets a waiting writer look again.
  void WakeWriter() { progress_.Set(); }

  // On any thread: from now until Clear(), the reader is shown nothing and the writer does not wait.
  void Discard();
  bool IsDiscarding() const { return discarding_; }
  // For the writer, while the reader is kept out.
  void Clear();

  uint32_t Fill() const;
  uint32_t peak_fill() const { return peak_fill_; }
  uint32_t writer_waits() const { return writer_waits_; }

 private:
  std::optional<uint32_t> PlaceFor(uint32_t frame_size) const;

  EVector<uint8_t> buffer_;
  std::atomic<uint32_t> size_{0};
  std::atomic<bool> discarding_{false};
  Event progress_;
  std::atomic<uint32_t> write_{0};
  std::atomic<uint32_t> read_{0};
  std::atomic<uint32_t> peak_fill_{0};
  std::atomic<uint32_t> writer_waits_{0};
};

}  // namespace velmora
