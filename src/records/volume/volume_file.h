#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace velmora {

// What the data file and the index file have in common: a 20-byte header, and growth in steps. The header is kept in
// memory, also while the file is closed, and reaches the disk only through WriteHeader().
class VolumeFile {
 public:
  static constexpr uint32_t kHeaderSize = 20;

  struct Header {
    uint8_t magic = 0xCD;  // Never checked: a rebuilt index has 0.
    bool closed_cleanly = false;
    uint32_t used = kHeaderSize;
    uint32_t allocated = kHeaderSize;
    uint32_t count = 0;  // Of blocks, roughly, or of index entries.
  };

  [[nodiscard]] bool Open(const std::string& path, OpenMode mode);
  void Close() { file_.Close(); }
  bool is_open() const { return static_cast<bool>(file_); }

  // A header that does not fit the file is made to, and counts as not closed cleanly. False when the system fails.
  [[nodiscard]] bool ReadHeader();
  [[nodiscard]] bool WriteHeader(bool closed_cleanly);
  [[nodiscard]] bool Flush() { return file_.Flush(); }

  const Header& header() const { return header_; }
  const File& file() const { return file_; }

 protected:
  // Extends the used area to `used`, and the file with zeros to the next multiple of `step` that holds it.
  [[nodiscard]] bool GrowFile(uint64_t used, uint32_t step);

  File file_;
  Header header_;
};

}  // namespace velmora
