#pragma once

#include <cstdint>
#include <optional>

#include "records/volume/edb_block_header.h"
#include "records/volume/volume_file.h"

namespace velmora {

// The ".EDB" file: blocks and the gaps between them. It never shrinks.
class DataFile : public VolumeFile {
 public:
  uint32_t used() const { return header_.used; }

  [[nodiscard]] BlockState Read(EDBBlockHeader& block, uint32_t address, bool read_data) const;
  // A sound block of another key counts as damage.
  [[nodiscard]] BlockState ReadOfKey(EDBBlockHeader& block, uint32_t key, uint32_t address, bool read_data) const;
  [[nodiscard]] bool Write(EDBBlockHeader& block, uint32_t address) { return block.Write(file_, address); }
  // Spoils a header by setting one of its bytes to 0xFF.
  [[nodiscard]] bool MarkFree(uint32_t position);

  // The address of `size` more bytes at the end of the used area; 0 when the file cannot grow.
  [[nodiscard]] uint32_t Append(uint32_t size);

  // Both answer used() when there is none, and nothing when the file cannot be read.
  // The first byte after `position` that could begin a block.
  std::optional<uint32_t> FindNextMagic(uint32_t position) const;
  // The first block of some key at or after `position`, judged by its header, which is read into `block`.
  std::optional<uint32_t> FindKeyedBlock(uint32_t position, EDBBlockHeader& block) const;

  // After an unclean end the header is out of date: finds the end of the used area and counts the blocks.
  [[nodiscard]] bool Recover();
  // After a scan of the whole file.
  void SetExtent(uint32_t used, uint32_t blocks);
  void CountBlocks(int32_t change) { header_.count += static_cast<uint32_t>(change); }

  // For a volume that is only read, while another process may be appending.
  void ReadBeyondUsedArea() { reads_beyond_used_ = true; }

 private:
  uint32_t ReadLimit() const;

  bool reads_beyond_used_ = false;
};

}  // namespace velmora
