#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "velmora/parameters.h"

namespace velmora {

// Messages and bytes received, by message type. The dispatch thread counts, any thread may reset, and the host reads
// the tables in place.
class MessageCounters {
 public:
  void Count(uint8_t type, size_t size) {
    std::atomic_ref(messages_[type]).fetch_add(1, std::memory_order_relaxed);
    std::atomic_ref(bytes_[type]).fetch_add(static_cast<uint32_t>(size), std::memory_order_relaxed);
  }

  void Reset() {
    for (uint32_t& counter : messages_) std::atomic_ref(counter).store(0, std::memory_order_relaxed);
    for (uint32_t& counter : bytes_) std::atomic_ref(counter).store(0, std::memory_order_relaxed);
  }

  void Show(MessageCountersBlock& block) const { block = {messages_.data(), bytes_.data()}; }

 private:
  std::array<uint32_t, 256> messages_{};
  std::array<uint32_t, 256> bytes_{};
};

}  // namespace velmora
