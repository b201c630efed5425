#include "connection/locked_message_queue.h"

#include <algorithm>
#include <limits>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

constexpr size_t kLengthSize = sizeof(uint16_t);
constexpr size_t kLargestCapacity = std::numeric_limits<int32_t>::max();

}  // namespace

bool LockedMessageQueue::SetCapacity(int32_t bytes) {
  const QueueLockGuard guard(mutex_);
  if (bytes < 0 || !storage_.SetSize(static_cast<size_t>(bytes))) return false;
  write_offset_ = read_offset_ = 0;
  return true;
}

int32_t LockedMessageQueue::GetCapacity() const {
  const QueueLockGuard guard(mutex_);
  return static_cast<int32_t>(storage_.size());
}

void LockedMessageQueue::Reset() {
  const QueueLockGuard guard(mutex_);
  write_offset_ = read_offset_ = 0;
}

uint32_t LockedMessageQueue::Fill() const {
  const QueueLockGuard guard(mutex_);
  return static_cast<uint32_t>(write_offset_ - read_offset_);
}

bool LockedMessageQueue::Push(std::span<const uint8_t> message) {
  if (message.empty() || message.size() > kLongestMessage) return false;
  const size_t entry_size = kLengthSize + message.size();
  const QueueLockGuard guard(mutex_);
  if (!MakeRoom(entry_size)) return false;
  ByteWriter entry(std::span(storage_.data() + write_offset_, entry_size));
  entry.U16(static_cast<uint16_t>(message.size()));
  entry.Bytes(message);
  write_offset_ += entry_size;
  return true;
}

uint32_t LockedMessageQueue::Pop(std::vector<uint8_t>& out) {
  const QueueLockGuard guard(mutex_);
  if (read_offset_ == write_offset_) return 0;
  ByteReader entries(std::span(storage_.data() + read_offset_, write_offset_ - read_offset_));
  const uint16_t length = entries.U16();
  if (out.size() < length) out.resize(length);
  std::ranges::copy(entries.Bytes(length), out.begin());
  read_offset_ += kLengthSize + length;
  return length;
}

// First by moving what is unread to the start, then by growing. Room for one more length is kept in hand.
bool LockedMessageQueue::MakeRoom(size_t entry_size) {
  const auto fits = [&] { return write_offset_ + entry_size + kLengthSize <= storage_.size(); };
  if (!fits() && read_offset_ > 0) {
    std::copy(storage_.data() + read_offset_, storage_.data() + write_offset_, storage_.data());
    write_offset_ -= read_offset_;
    read_offset_ = 0;
  }
  if (fits()) return true;
  const size_t capacity = std::max<size_t>(storage_.size() + storage_.size() / 2, write_offset_ + entry_size);
  return capacity <= kLargestCapacity && storage_.SetSize(capacity);
}

}  // namespace velmora
