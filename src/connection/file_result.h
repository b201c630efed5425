#pragma once

#include <cstdint>

namespace velmora {

// What became of one message of an incoming file: the sequence number of a stored chunk, or one of these. The host
// sees the numbers.
inline constexpr int32_t kFileComplete = -1;
inline constexpr int32_t kFileWriteFailed = -3;
inline constexpr int32_t kFileSenderFailed = -4;
inline constexpr int32_t kFileRefused = -5;  // A name that was not asked for, or a file whose first chunk is missing.
inline constexpr int32_t kFileCreateFailed = -6;

}  // namespace velmora
