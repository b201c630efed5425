#pragma once

#include <cstdint>

namespace velmora {

// The system's finest monotonic counter, and how far it counts in a second.
uint64_t PerformanceCount();
uint64_t PerformanceFrequency();

}  // namespace velmora
