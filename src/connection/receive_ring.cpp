#include "connection/receive_ring.h"

#include <cstring>
#include <new>

namespace velmora {

bool ReceiveRing::Allocate(uint32_t size) {
  discarding_ = false;
  size_ = write_ = read_ = writer_waits_ = 0;
  buffer_ = EVector<uint8_t>();
  if (size > buffer_.max_size()) return false;
  try {
    buffer_.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_ = size;
  return true;
}

// The writer never catches up with the reader, which would look empty, and always leaves room for a length of 0.
std::optional<uint32_t> ReceiveRing::PlaceFor(uint32_t frame_size) const {
  const uint32_t write = write_.load(std::memory_order_relaxed);
  const uint32_t read = read_.load(std::memory_order_acquire);
  const uint64_t end = uint64_t{write} + frame_size;
  if (write < read) return end < read ? std::optional(write) : std::nullopt;
  if (end + kFrameHeaderSize <= buffer_.size()) return write;
  return frame_size < read ? std::optional(0u) : std::nullopt;
}

bool ReceiveRing::TryPush(std::span<const uint8_t> message) {
  const auto frame_size = static_cast<uint32_t>(kFrameHeaderSize + message.size());
  const auto place = PlaceFor(frame_size);
  if (!place) return false;
  if (const uint32_t write = write_.load(std::memory_order_relaxed); *place != write) {
    StoreFrameLength(&buffer_[write], 0);
  }
  StoreFrameLength(&buffer_[*place], message.size());
  std::memcpy(&buffer_[*place + kFrameHeaderSize], message.data(), message.size());
  write_.store(*place + frame_size, std::memory_order_release);
  if (const uint32_t fill = Fill(); fill > peak_fill_) peak_fill_.store(fill, std::memory_order_relaxed);
  return true;
}

bool ReceiveRing::Push(std::span<const uint8_t> message) {
  while (!discarding_) {
    if (TryPush(message)) return true;
    ++writer_waits_;
    progress_.Wait();
  }
  return false;
}

void ReceiveRing::AwaitDrained(Deadline deadline) {
  while (!discarding_ && Fill() > 0 && progress_.WaitUntil(deadline)) {
  }
}

std::span<const uint8_t> ReceiveRing::Front() {
  uint32_t read = read_.load(std::memory_order_relaxed);
  if (discarding_ || read == write_.load(std::memory_order_acquire)) return {};
  if (LoadFrameLength(&buffer_[read]) == 0) {
    read = 0;
    read_.store(0, std::memory_order_release);
  }
  return {&buffer_[read + kFrameHeaderSize], LoadFrameLength(&buffer_[read])};
}

void ReceiveRing::Pop() {
  const uint32_t read = read_.load(std::memory_order_relaxed);
  const auto frame_size = static_cast<uint32_t>(kFrameHeaderSize + LoadFrameLength(&buffer_[read]));
  read_.store(read + frame_size, std::memory_order_release);
}

void ReceiveRing::Discard() {
  discarding_ = true;
  progress_.Set();
}

void ReceiveRing::Clear() {
  read_ = write_.load();
  discarding_ = false;
}

uint32_t ReceiveRing::Fill() const {
  const uint32_t read = read_;
  const uint32_t write = write_;
  return write >= read ? write - read : size_ - read + write;
}

}  // namespace velmora
