#pragma once

#include <cstdint>

namespace velmora {

// About microseconds, from the performance counter; wraps. Any thread.
uint32_t HiResMicros();

// The whole counts to a microsecond, at least 1. Warns the user of a counter too fast for 32 bits.
uint32_t CountsPerMicrosecond(uint64_t frequency);

}  // namespace velmora
