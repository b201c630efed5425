#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// CRC-16/XMODEM, which guards the blocks of a volume. Update() feeds bytes and answers the running checksum.
struct Crc16Ccitt {
  uint16_t Update(uint8_t byte);
  uint16_t Update(std::span<const uint8_t> bytes);

  uint16_t crc = 0;
};

// CRC-16/ARC.
struct Crc16Arc {
  uint16_t Update(uint8_t byte);
  uint16_t Update(std::span<const uint8_t> bytes);

  uint16_t crc = 0;
};

}  // namespace velmora
