#include "connection/frame_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "connection/frame.h"

namespace velmora {

bool FrameReader::Reset() {
  begin_ = end_ = 0;
  try {
    buffer_.resize(kFrameHeaderSize + kLongestIncomingMessage);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::span<uint8_t> FrameReader::FreeSpace() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  return std::span(buffer_).subspan(end_);
}

std::span<const uint8_t> FrameReader::NextMessage() {
  while (end_ - begin_ >= kFrameHeaderSize) {
    const size_t length = LoadFrameLength(&buffer_[begin_]);
    const size_t start = begin_ + kFrameHeaderSize;
    if (end_ - start < length) break;
    begin_ = start + length;
    if (length > 0) return {&buffer_[start], length};
  }
  return {};
}

size_t FrameReader::TakeBytes(std::span<uint8_t> out) {
  const size_t count = std::min(out.size(), end_ - begin_);
  std::copy_n(buffer_.data() + begin_, count, out.data());
  begin_ += count;
  return count;
}

}  // namespace velmora
