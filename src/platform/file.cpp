/*
 * Implements file access by position on top of the `OpenFile` that `Files()` hands out. The
 * sequential calls go through the offset calls and move `position_` only after success. Without an
 * open file reads and writes fail, so the helpers for whole files can chain an open with a
 * transfer and test just the end result.
 */
#include "platform/file.h"

#include <tuple>

namespace velmora {
namespace {

constexpr uint64_t kLargestWholeFile = 256 << 20;
constexpr size_t kCopyPiece = 64 << 10;

template <class Container>
std::optional<Container> ReadWhole(const std::string& path) {
  const File file = File::Open(path, OpenMode::kRead);
  const auto size = file.Size();
  if (!size || *size > kLargestWholeFile) return std::nullopt;
  Container content(static_cast<size_t>(*size), {});
  const auto read = file.ReadAt(0, {reinterpret_cast<uint8_t*>(content.data()), content.size()});
  if (!read) return std::nullopt;
  // The file may have shrunk since its size was taken; this drops the zeros that the read did not
  // fill.
  content.resize(*read);
  return content;
}

bool CopyRest(File& source, File target) {
  std::vector<uint8_t> piece(kCopyPiece);
  for (;;) {
    const auto read = source.Read(piece);
    if (!read || !target.Write(std::span(piece).first(*read))) return false;
    // A short piece marks the end. A source of exactly 64 KiB takes a second round, which reads
    // and writes 0 bytes.
    if (*read < piece.size()) return true;
  }
}

}  // namespace

std::optional<size_t> File::ReadAt(uint64_t offset, std::span<uint8_t> bytes) const {
  return file_ ? file_->ReadAt(offset, bytes) : std::nullopt;
}

std::optional<size_t> File::Read(std::span<uint8_t> bytes) {
  const auto read = ReadAt(position_, bytes);
  if (read) position_ += *read;
  return read;
}

bool File::ReadExactlyAt(uint64_t offset, std::span<uint8_t> bytes) const {
  // A failed read gives an empty optional, which equals no size, not even 0.
  return ReadAt(offset, bytes) == bytes.size();
}

bool File::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) { return file_ && file_->WriteAt(offset, bytes); }

bool File::Write(std::span<const uint8_t> bytes) {
  if (!WriteAt(position_, bytes)) return false;
  position_ += bytes.size();
  return true;
}

bool File::Write(std::string_view text) {
  return Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool File::SeekToEnd() {
  const auto size = Size();
  if (size) position_ = *size;
  return size.has_value();
}

std::optional<uint64_t> File::Size() const { return file_ ? file_->Size() : std::nullopt; }

bool File::Resize(uint64_t size) { return file_ && file_->Resize(size); }

bool File::Flush() { return file_ && file_->Flush(); }

bool ForEachLine(File& file, const std::function<void(std::string_view)>& visit) {
  std::string line;
  uint8_t piece[4096];
  // An empty optional also differs from 0, so a read error enters the loop and returns false
  // there, while 0 bytes end it.
  for (std::optional<size_t> read; (read = file.Read(piece)) != 0u;) {
    if (!read) return false;
    for (const uint8_t byte : std::span(piece, *read)) {
      if (byte == '\n') {
        visit(line);
        line.clear();
      } else {
        line += static_cast<char>(byte);
      }
    }
  }
  // Hands over a last line that has no LF: "a\n\nb" gives "a", "" and "b", and "a\n" gives just
  // "a".
  if (!line.empty()) visit(line);
  return true;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
  return ReadWhole<std::vector<uint8_t>>(path);
}

std::optional<std::string> ReadFileText(const std::string& path) { return ReadWhole<std::string>(path); }

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, OpenMode mode) {
  return File::Open(path, mode).Write(bytes);
}

bool WriteWholeFile(const std::string& path, std::string_view text, OpenMode mode) {
  return File::Open(path, mode).Write(text);
}

bool CopyWholeFile(const std::string& from, const std::string& to, OpenMode mode) {
  std::ignore = Files().TakeWriteFailure();  // A source that cannot be read leaves no note of an older failure.
  File source = File::Open(from, OpenMode::kRead);
  const auto info = Files().Describe(from);
  // The order matters: `to` is opened, and with kCreate emptied, only once the source is open and
  // described. The time is set last because writing would change it.
  return source && info && CopyRest(source, File::Open(to, mode)) && Files().SetModified(to, info->modified);
}

}  // namespace velmora
