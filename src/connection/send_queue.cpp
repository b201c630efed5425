#include "connection/send_queue.h"

#include <algorithm>
#include <new>

#include "connection/frame.h"

namespace velmora {
namespace {

// The two buffers take turns and are kept, so that sending allocates nothing; but not the memory of a large burst.
constexpr size_t kLargestKeptBuffer = 65536;

}  // namespace

uint8_t* SendQueue::Reserve(uint32_t size) {
  reserved_at_ = pending_.size();
  if (uint64_t{reserved_at_} + kFrameHeaderSize + size > pending_.max_size()) return nullptr;
  try {
    pending_.resize(reserved_at_ + kFrameHeaderSize + size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return pending_.data() + reserved_at_ + kFrameHeaderSize;
}

void SendQueue::Commit(bool urgent, uint32_t length) {
  size_t size = std::min(pending_.size() - reserved_at_ - kFrameHeaderSize, kLongestOutgoingMessage);
  if (length != 0) size = std::min<size_t>(size, length);
  StoreFrameLength(&pending_[reserved_at_], size);
  pending_.resize(reserved_at_ + kFrameHeaderSize + size);
  if (!urgent) return;

  uint8_t* const frames = pending_.data();
  std::rotate(frames + urgent_end_, frames + reserved_at_, frames + pending_.size());
  urgent_end_ += kFrameHeaderSize + size;
}

std::span<const uint8_t> SendQueue::NextWrite() {
  if (!IsWriteInFlight()) {
    AbandonWrite();
    in_flight_.swap(pending_);
    urgent_end_ = 0;
  }
  return std::span(in_flight_).subspan(written_);
}

void SendQueue::AbandonWrite() {
  if (in_flight_.capacity() > kLargestKeptBuffer) in_flight_ = EVector<uint8_t>();
  in_flight_.clear();
  written_ = 0;
}

}  // namespace velmora
