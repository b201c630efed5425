#pragma once

#include <cstddef>
#include <cstdint>

// A frame is a u16 length and that many bytes: on the wire, and in the receive ring.

namespace velmora {

inline constexpr size_t kFrameHeaderSize = 2;
inline constexpr size_t kLongestIncomingMessage = 65535;
inline constexpr size_t kLongestOutgoingMessage = 64998;

inline size_t LoadFrameLength(const uint8_t* frame) { return frame[0] | size_t{frame[1]} << 8; }

inline void StoreFrameLength(uint8_t* frame, size_t length) {
  frame[0] = static_cast<uint8_t>(length);
  frame[1] = static_cast<uint8_t>(length >> 8);
}

}  // namespace velmora
