#pragma once

#include <functional>
#include <string_view>

#include "platform/file_system.h"

namespace velmora {

// An open file, unbuffered and binary. Every operation on one that is not open fails. The operations with an offset may
// run on several threads at once; the others share one position.
class File {
 public:
  File() = default;
  static File Open(const std::string& path, OpenMode mode) { return File(Files().Open(path, mode)); }

  explicit operator bool() const { return file_ != nullptr; }
  void Close() { *this = File(); }

  // The number of bytes read, which is short only at the end of the file.
  [[nodiscard]] std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) const;
  [[nodiscard]] std::optional<size_t> Read(std::span<uint8_t> bytes);
  [[nodiscard]] bool ReadExactlyAt(uint64_t offset, std::span<uint8_t> bytes) const;

  [[nodiscard]] bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
  [[nodiscard]] bool Write(std::string_view text);

  uint64_t position() const { return position_; }
  void Seek(uint64_t offset) { position_ = offset; }
  [[nodiscard]] bool SeekToEnd();

  std::optional<uint64_t> Size() const;
  // Cuts the file, or extends it with zeros.
  [[nodiscard]] bool Resize(uint64_t size);
  // Waits until what was written is on the disk.
  [[nodiscard]] bool Flush();

 private:
  explicit File(std::unique_ptr<OpenFile> file) : file_(std::move(file)) {}

  std::unique_ptr<OpenFile> file_;
  uint64_t position_ = 0;
};

// Hands over each line from the file's position on, without its LF. False after a read error.
[[nodiscard]] bool ForEachLine(File& file, const std::function<void(std::string_view)>& visit);

// Nothing when the file cannot be read, or is larger than any file that the library reads whole (256 MiB).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
std::optional<std::string> ReadFileText(const std::string& path);

[[nodiscard]] bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                                  OpenMode mode = OpenMode::kCreate);
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view text, OpenMode mode = OpenMode::kCreate);

// The copy keeps the time of the last change. `to` is not touched when `from` does not open.
[[nodiscard]] bool CopyWholeFile(const std::string& from, const std::string& to, OpenMode mode = OpenMode::kCreate);

}  // namespace velmora
