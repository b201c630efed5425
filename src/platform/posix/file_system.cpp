#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/posix/descriptor.h"
#include "platform/write_failure_note.h"

namespace velmora {
namespace {

// The process's umask narrows these.
constexpr mode_t kSharedFile = 0666;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kSharedFolder = 0777;

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      break;
    case OpenMode::kUpdate:
      return O_RDWR;
    case OpenMode::kOpenOrCreate:
      return O_RDWR | O_CREAT;
    case OpenMode::kCreate:
    case OpenMode::kCreatePrivate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kCreateNew:
      return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

class PosixFile final : public OpenFile {
 public:
  // Without O_NONBLOCK, a name that leads to a pipe would hang the caller.
  PosixFile(const std::string& path, OpenMode mode)
      : path_(path),
        descriptor_(open(path.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK,
                         mode == OpenMode::kCreatePrivate ? kPrivateFile : kSharedFile)) {
    if (mode != OpenMode::kRead) NoteWriteResult(static_cast<bool>(descriptor_), path_);
  }

  bool MakePrivate() { return NoteWriteResult(fchmod(descriptor_.get(), kPrivateFile) == 0, path_); }

  std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) override {
    return Transfer(pread, offset, bytes);
  }
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    const std::optional<size_t> written = Transfer(pwrite, offset, bytes);
    if (written && *written < bytes.size()) errno = ENOSPC;  // The system stopped writing without saying why.
    return NoteWriteResult(written == bytes.size(), path_);
  }
  std::optional<uint64_t> Size() override {
    struct stat status;
    if (fstat(descriptor_.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return status.st_size;
  }
  bool Resize(uint64_t size) override {
    return NoteWriteResult(ftruncate(descriptor_.get(), static_cast<off_t>(size)) == 0, path_);
  }
  bool Flush() override { return NoteWriteResult(fsync(descriptor_.get()) == 0, path_); }

 private:
  template <class Call, class Byte>
  std::optional<size_t> Transfer(Call call, uint64_t offset, std::span<Byte> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t moved =
          call(descriptor_.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (moved == 0) break;
      if (moved < 0 && errno != EINTR) return std::nullopt;
      if (moved > 0) done += static_cast<size_t>(moved);
    }
    return done;
  }

  const std::string path_;
  const Descriptor descriptor_;
};

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode) override {
    auto file = std::make_unique<PosixFile>(path, mode);
    if (!file->Size() || (mode == OpenMode::kCreatePrivate && !file->MakePrivate())) return nullptr;
    return file;
  }

  std::optional<FileInfo> Describe(const std::string& path) override {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileInfo{static_cast<uint64_t>(status.st_size), status.st_mtime, S_ISDIR(status.st_mode), status.st_mtime};
  }

  bool SetModified(const std::string& path, UnixTime time) override {
    timespec accessed_and_modified[2] = {};
    accessed_and_modified[0].tv_nsec = UTIME_OMIT;
    accessed_and_modified[1].tv_sec = static_cast<time_t>(time);
    return NoteWriteResult(utimensat(AT_FDCWD, path.c_str(), accessed_and_modified, 0) == 0, path);
  }

  bool SetCreated(const std::string&, UnixTime) override { return false; }

  bool Rename(const std::string& from, const std::string& to) override {
    return NoteWriteResult(std::rename(from.c_str(), to.c_str()) == 0, to);
  }

  bool Remove(const std::string& path) override { return unlink(path.c_str()) == 0; }

  bool MakeFolder(const std::string& path) override {
    if (mkdir(path.c_str(), kSharedFolder) == 0) return NoteWriteResult(true, path);
    const int error = errno;
    if (error == EEXIST && Describe(path).value_or(FileInfo{}).is_folder) return NoteWriteResult(true, path);
    errno = error;
    return NoteWriteFailure(path);
  }

  std::vector<std::string> List(const std::string& folder) override {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, FolderCloser> listing(opendir(folder.c_str()));
    if (!listing) return names;
    while (const dirent* const entry = readdir(listing.get())) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
  }

  std::optional<WriteFailure> TakeWriteFailure() override { return TakeNotedWriteFailure(); }
};

constinit PosixFileSystem system_files;

}  // namespace

FileSystem& FileSystem::System() { return system_files; }

}  // namespace velmora
