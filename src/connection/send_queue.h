#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/memory.h"

namespace velmora {

// Outgoing frames: those of the one write that is in flight, and those that wait to leave together behind it. No lock.
class SendQueue {
 public:
  // Room for a message of `size` bytes, or null when memory is short. What exceeds the longest frame is not sent.
  uint8_t* Reserve(uint32_t size);
  // Queues the reserved frame, shortened to `length` unless that is 0. An urgent one passes the ordinary frames that
  // are waiting, but not the urgent ones.
  void Commit(bool urgent, uint32_t length);

  // What is to be written next; empty when nothing is. Puts the waiting frames in flight when nothing else is.
  std::span<const uint8_t> NextWrite();
  void Written(size_t count) { written_ += count; }

  bool IsWriteInFlight() const { return written_ < in_flight_.size(); }
  bool IsWritePartlyDone() const { return written_ > 0 && IsWriteInFlight(); }
  size_t pending_capacity() const { return pending_.capacity(); }

  void AbandonWrite();
  void Clear() { *this = {}; }

 private:
  EVector<uint8_t> pending_;
  size_t reserved_at_ = 0;
  size_t urgent_end_ = 0;
  EVector<uint8_t> in_flight_;
  size_t written_ = 0;
};

}  // namespace velmora
