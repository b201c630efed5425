/*
 * Keeps each file as a shared Content under its path and answers the file system's calls from
 * there. Open() hands out a MemoryFile that holds the same Content, so all openings of a path see
 * each other's writes, and a file that is open outlives its removal. Only the bytes up to the last
 * one written are stored; a larger size stands for zeros after them. Renaming, folders and file
 * times are refused.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/file_system.h"

namespace velmora {

// A file system without folders that lives in memory, in force for as long as it lives. For tests that write and flush
// too much for a disk. One thread at a time.
class MemoryFiles final : public FileSystem {
 public:
  // The zeros at the end of a file take no memory.
  struct Content {
    // Never longer than `size`: a write raises both, and Resize() cuts this when the file shrinks
    // but leaves it alone when the file grows.
    std::vector<uint8_t> written;
    uint64_t size = 0;
    std::optional<size_t> tear_after;
  };

  explicit MemoryFiles(uint64_t largest_file = UINT64_MAX) : largest_file_(largest_file) {}

  std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode) override {
    const bool must_exist = mode == OpenMode::kRead || mode == OpenMode::kUpdate;
    // A path that exists is refused only for kCreateNew; one that does not is refused for the
    // modes that need it, kRead and kUpdate.
    if (files_.contains(path) ? mode == OpenMode::kCreateNew : must_exist) return nullptr;
    auto& content = files_[path];
    if (!content) content = std::make_shared<Content>();
    // The remaining modes start from an empty file. The Content is emptied in place, so files
    // already open on this path become empty too, and a pending tear is forgotten.
    if (!must_exist && mode != OpenMode::kOpenOrCreate) *content = {};
    return std::make_unique<MemoryFile>(content, mode == OpenMode::kRead ? 0 : largest_file_);
  }
  std::optional<FileInfo> Describe(const std::string& path) override {
    return files_.contains(path) ? std::optional(FileInfo{files_[path]->size}) : std::nullopt;
  }
  bool Remove(const std::string& path) override { return files_.erase(path) != 0; }

  // The file's next write fails after this many bytes, as on a full disk.
  void TearNextWrite(const std::string& path, size_t bytes) { files_.at(path)->tear_after = bytes; }

  bool SetModified(const std::string&, UnixTime) override { return false; }
  bool SetCreated(const std::string&, UnixTime) override { return false; }
  bool Rename(const std::string&, const std::string&) override { return false; }
  bool MakeFolder(const std::string&) override { return false; }
  std::vector<std::string> List(const std::string&) override { return {}; }
  std::optional<WriteFailure> TakeWriteFailure() override { return std::nullopt; }

 private:
  class MemoryFile final : public OpenFile {
   public:
    MemoryFile(std::shared_ptr<Content> content, uint64_t limit) : content_(std::move(content)), limit_(limit) {}

    std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) override {
      // How many of the bytes asked for lie before `end`. With size 100, 40 bytes written and a
      // read of 20 at offset 30, `length` is 20 and `stored` is 10: ten stored bytes, then ten
      // zeros. At or past the end it is 0.
      const auto within = [&](uint64_t end) {
        return end > offset ? std::min<uint64_t>(bytes.size(), end - offset) : 0;
      };
      const auto length = static_cast<size_t>(within(content_->size));
      const auto stored = static_cast<size_t>(within(content_->written.size()));
      if (length > 0) std::memset(bytes.data(), 0, length);
      if (stored > 0) std::memcpy(bytes.data(), &content_->written[static_cast<size_t>(offset)], stored);
      return length;
    }
    bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes) override {
      // The mark is taken off before the inner call, which therefore writes normally. With a mark
      // of 3, a write of 10 bytes stores the first 3 and reports failure.
      if (const auto kept = std::exchange(content_->tear_after, std::nullopt)) {
        WriteAt(offset, bytes.first(std::min(*kept, bytes.size())));
        return false;
      }
      const uint64_t end = offset + bytes.size();
      // An empty write succeeds even on a file open for reading, whose limit of 0 refuses all
      // others.
      if (bytes.empty() || end > limit_) return bytes.empty();
      // A gap before the offset is filled with zeros: 4 bytes at 100 after 40 written ones make
      // 104, with 40 to 99 zero.
      if (end > content_->written.size()) content_->written.resize(static_cast<size_t>(end));
      std::memcpy(&content_->written[static_cast<size_t>(offset)], bytes.data(), bytes.size());
      content_->size = std::max(content_->size, end);
      return true;
    }
    std::optional<uint64_t> Size() override { return content_->size; }
    bool Resize(uint64_t size) override {
      // The test for 0 is needed because resizing to 0 would otherwise pass on a file open for
      // reading.
      if (limit_ == 0 || size > limit_) return false;
      if (size < content_->written.size()) content_->written.resize(static_cast<size_t>(size));
      content_->size = size;
      return true;
    }
    bool Flush() override { return true; }

   private:
    const std::shared_ptr<Content> content_;
    const uint64_t limit_;  // 0 for a file that is open for reading only.
  };

  const uint64_t largest_file_;
  std::map<std::string, std::shared_ptr<Content>> files_;
  // Declared last, so it takes effect once the members above exist and ends before they are
  // destroyed.
  Replaceable<FileSystem>::Scope in_force_{*this};
};

}  // namespace velmora
