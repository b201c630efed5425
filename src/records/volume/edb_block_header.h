#pragma once

#include <cstdint>

#include "platform/file.h"
#include "records/stored_block.h"

namespace velmora {

inline constexpr const char* kVolumeDebugLog = "EDBVolume.dbg";

enum class BlockState {
  kSound,
  kDamaged,      // The bytes are no block: freed, overwritten or cut.
  kUnavailable,  // The system failed to read them. Nothing may be thrown away on this account.
};

// A block of the data file: its header and, when `data` is not empty, its data.
struct EDBBlockHeader : StoredBlock {
  static constexpr uint8_t kMagic = 0xCD;
  static constexpr uint32_t kSize = 34;
  static constexpr uint32_t kCountedHeaderBytes = 26;  // What dwSize counts beside the data.
  static constexpr uint32_t kMaxDataLength = 20'480'000;

  uint32_t data_length() const {
    return data.empty() ? dwSize - kCountedHeaderBytes : static_cast<uint32_t>(data.size());
  }
  uint32_t total_size() const { return kSize + data_length(); }
  // Whether the block could be written somewhere else: all its data is here, and it is not too long.
  bool IsComplete() const { return data.size() <= kMaxDataLength && data.size() == data_length(); }

  // One write. Without data only the header is rewritten, with the length and the data's checksum that it has.
  [[nodiscard]] bool Write(File& file, uint32_t address);
  // A block must end at or before `limit`. After a failure there is no data.
  [[nodiscard]] BlockState ReadHdr(const File& file, uint32_t address, bool read_data, uint32_t limit = UINT32_MAX);

  uint32_t dwSize = kCountedHeaderBytes;
  uint32_t dwOlder = 0;  // The addresses of the key's neighbouring blocks; 0 at an end of the chain.
  uint32_t dwNewer = 0;
  uint32_t ea = 0;  // The key.
  uint16_t data_crc = 0;
};

}  // namespace velmora
