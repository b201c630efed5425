#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/memory.h"

namespace velmora {

// Cuts a stream of bytes into messages. It reads ahead, so that a burst costs one system call. No lock.
class FrameReader {
 public:
  // Starts a new stream. False when memory is short.
  [[nodiscard]] bool Reset();

  // Where the next bytes go; asking for it ends the life of the messages handed out so far. It is never empty once
  // the complete messages have been taken.
  std::span<uint8_t> FreeSpace();
  void Commit(size_t count) { end_ += count; }

  // The next complete message, or an empty span. Frames without a payload are skipped.
  std::span<const uint8_t> NextMessage();

  // Takes bytes as they are, regardless of frames, and returns their number.
  size_t TakeBytes(std::span<uint8_t> out);

 private:
  EVector<uint8_t> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
};

}  // namespace velmora
