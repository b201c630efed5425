#include "platform/performance_counter.h"

#include <chrono>

namespace velmora {

uint64_t PerformanceCount() {
  const std::chrono::nanoseconds count = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(count.count());
}

uint64_t PerformanceFrequency() { return std::nano::den; }

}  // namespace velmora
