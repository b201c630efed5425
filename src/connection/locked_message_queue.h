#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "foundation/grow_array.h"

namespace velmora {

using QueueLockGuard = std::lock_guard<std::mutex>;

// Messages on their way between threads of this process, in a buffer that grows as needed. Any thread may call.
class LockedMessageQueue {
 public:
  static constexpr size_t kLongestMessage = 65535;

  // Empties the queue. False, and nothing changes, for a negative size or without memory.
  [[nodiscard]] bool SetCapacity(int32_t bytes);
  int32_t GetCapacity() const;
  void Reset();

  bool IsEmpty() const { return Fill() == 0; }
  bool HasData() const { return !IsEmpty(); }
  // The bytes in use, including two for the length of each message.
  uint32_t Fill() const;

  // False for a message that is empty or too long, or without memory.
  [[nodiscard]] bool Push(std::span<const uint8_t> message);

  // Moves the oldest message to the start of `out`, which grows but never shrinks. Gives its length, 0 for none.
  uint32_t Pop(std::vector<uint8_t>& out);

 private:
  bool MakeRoom(size_t entry_size);

  mutable std::mutex mutex_;
  ByteArray storage_;  // Entries of [u16 n][n bytes], from read_offset_ to write_offset_.
  size_t write_offset_ = 0;
  size_t read_offset_ = 0;
};

}  // namespace velmora
