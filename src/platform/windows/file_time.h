#pragma once

#include <windows.h>

#include "platform/clock.h"

namespace velmora {

// A FILETIME counts 100 ns steps from 1601-01-01.
inline constexpr int64_t kFileTimeStepsPerSecond = 10'000'000;
inline constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

inline UnixTime ToUnixTime(FILETIME time) {
  const uint64_t steps = uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
  return static_cast<int64_t>(steps / kFileTimeStepsPerSecond) - kSecondsFrom1601To1970;
}

inline FILETIME ToFileTime(UnixTime time) {
  const uint64_t steps = static_cast<uint64_t>(time + kSecondsFrom1601To1970) * kFileTimeStepsPerSecond;
  return {static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

}  // namespace velmora
