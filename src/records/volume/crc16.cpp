/*
 * Computes two 16-bit checksums with tables built at compile time. One shifts left and takes each
 * byte in at the top, the other is reflected and works from the bottom. Both carry crc between
 * calls, so data can come in pieces.
 */
#include "records/volume/crc16.h"

#include <array>
#include <cstddef>

namespace velmora {
namespace {

constexpr uint32_t kCcittPolynomial = 0x1021;
constexpr uint32_t kReflectedArcPolynomial = 0xA001;

using Table = std::array<uint16_t, 256>;

// Table n holds the checksum of each byte followed by n zeros, so that eight bytes are taken in one step.
constexpr auto kCcittTables = [] {
  std::array<Table, 8> tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte << 8;
    for (Table& table : tables) {
      // crc runs on from table to table, adding one zero byte each time. Bits above 15 are never
      // tested and the cast drops them: byte 1 ends its first round at 0x11021, stored as 0x1021.
      for (int bit = 0; bit < 8; ++bit) crc = (crc << 1) ^ ((crc & 0x8000) != 0 ? kCcittPolynomial : 0);
      table[byte] = static_cast<uint16_t>(crc);
    }
  }
  return tables;
}();

constexpr Table kArcTable = [] {
  Table table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? kReflectedArcPolynomial : 0);
    table[byte] = static_cast<uint16_t>(crc);
  }
  return table;
}();

}  // namespace

uint16_t Crc16Ccitt::Update(uint8_t byte) {
  crc = static_cast<uint16_t>(kCcittTables[0][(crc >> 8) ^ byte] ^ (crc << 8));
  return crc;
}

uint16_t Crc16Ccitt::Update(std::span<const uint8_t> bytes) {
  const auto& t = kCcittTables;
  for (; bytes.size() >= t.size(); bytes = bytes.subspan(t.size())) {
    const uint8_t* const b = bytes.data();
    // The old checksum is two bytes wide, so it mixes only with b[0] and b[1]; b[0] has seven
    // bytes behind it and takes table 7.
    crc = t[7][b[0] ^ (crc >> 8)] ^ t[6][b[1] ^ (crc & 0xFF)] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^
          t[1][b[6]] ^ t[0][b[7]];
  }
  for (const uint8_t byte : bytes) Update(byte);
  return crc;
}

uint16_t Crc16Arc::Update(uint8_t byte) {
  crc = static_cast<uint16_t>(kArcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8));
  return crc;
}

uint16_t Crc16Arc::Update(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) Update(byte);
  return crc;
}

}  // namespace velmora
