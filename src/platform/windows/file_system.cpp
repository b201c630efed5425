#include "platform/file_system.h"

#include <windows.h>

#include <sddl.h>

#include <string_view>

#include "platform/path.h"
#include "platform/windows/file_time.h"
#include "platform/windows/unique_handle.h"
#include "platform/write_failure_note.h"

namespace velmora {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Nothing inherited from the folder; full access for this user alone. The user is named, because what an elevated
// process creates is owned by the administrators.
std::optional<std::string> UserOnlyAccess() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return std::nullopt;
  const UniqueHandle token(opened);
  struct {
    TOKEN_USER user;
    BYTE room_for_id[SECURITY_MAX_SID_SIZE];
  } answer;
  DWORD size = 0;
  char* id = nullptr;
  if (!GetTokenInformation(token.get(), TokenUser, &answer, sizeof answer, &size) ||
      !ConvertSidToStringSidA(answer.user.User.Sid, &id)) {
    return std::nullopt;
  }
  std::string access = std::string("D:P(A;;FA;;;") + id + ")";
  LocalFree(id);
  return access;
}

DWORD Disposition(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kUpdate:
      break;
    case OpenMode::kOpenOrCreate:
      return OPEN_ALWAYS;
    case OpenMode::kCreate:
      return CREATE_ALWAYS;
    case OpenMode::kCreateNew:
    case OpenMode::kCreatePrivate:
      return CREATE_NEW;
  }
  return OPEN_EXISTING;
}

UniqueHandle OpenHandle(const std::string& path, OpenMode mode, SECURITY_ATTRIBUTES* security = nullptr) {
  const DWORD access = mode == OpenMode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  return Own(CreateFileA(path.c_str(), access, kShareAll, security, Disposition(mode), FILE_ATTRIBUTE_NORMAL, nullptr));
}

// An existing file would keep its own access list, so it is removed first.
UniqueHandle CreatePrivate(const std::string& path) {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
  const auto access = UserOnlyAccess();
  if (!access || !ConvertStringSecurityDescriptorToSecurityDescriptorA(access->c_str(), SDDL_REVISION_1,
                                                                       &security.lpSecurityDescriptor, nullptr)) {
    return nullptr;
  }
  DeleteFileA(path.c_str());
  UniqueHandle handle = OpenHandle(path, OpenMode::kCreatePrivate, &security);
  LocalFree(security.lpSecurityDescriptor);
  return handle;
}

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

class WindowsFile final : public OpenFile {
 public:
  WindowsFile(const std::string& path, UniqueHandle handle) : path_(path), handle_(std::move(handle)) {}

  std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) override {
    OVERLAPPED place = At(offset);
    DWORD read = 0;
    if (bytes.empty() || ReadFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, &place) ||
        GetLastError() == ERROR_HANDLE_EOF) {
      return read;
    }
    return std::nullopt;
  }

  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    if (bytes.empty()) return NoteWriteResult(true, path_);
    OVERLAPPED place = At(offset);
    DWORD written = 0;
    if (!WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &place)) {
      return NoteWriteFailure(path_);
    }
    if (written == bytes.size()) return NoteWriteResult(true, path_);
    SetLastError(ERROR_DISK_FULL);
    return NoteWriteFailure(path_);
  }

  std::optional<uint64_t> Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.get(), &size)) return std::nullopt;
    return size.QuadPart;
  }

  bool Resize(uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return NoteWriteResult(SetFileInformationByHandle(handle_.get(), FileEndOfFileInfo, &end, sizeof end), path_);
  }

  bool Flush() override { return NoteWriteResult(FlushFileBuffers(handle_.get()), path_); }

 private:
  const std::string path_;
  const UniqueHandle handle_;
};

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};

class WindowsFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode) override {
    UniqueHandle handle = mode == OpenMode::kCreatePrivate ? CreatePrivate(path) : OpenHandle(path, mode);
    if (mode != OpenMode::kRead) NoteWriteResult(static_cast<bool>(handle), path);
    if (!handle || GetFileType(handle.get()) != FILE_TYPE_DISK) return nullptr;
    return std::make_unique<WindowsFile>(path, std::move(handle));
  }

  std::optional<FileInfo> Describe(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return FileInfo{uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow, ToUnixTime(data.ftLastWriteTime),
                    (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, ToUnixTime(data.ftCreationTime)};
  }

  bool SetModified(const std::string& path, UnixTime time) override {
    const UniqueHandle handle = OpenHandle(path, OpenMode::kUpdate);
    const FILETIME modified = ToFileTime(time);
    return NoteWriteResult(handle && SetFileTime(handle.get(), nullptr, nullptr, &modified), path);
  }

  bool SetCreated(const std::string& path, UnixTime time) override {
    const UniqueHandle handle = OpenHandle(path, OpenMode::kUpdate);
    const FILETIME created = ToFileTime(time);
    return NoteWriteResult(handle && SetFileTime(handle.get(), &created, nullptr, nullptr), path);
  }

  bool Rename(const std::string& from, const std::string& to) override {
    return NoteWriteResult(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING), to);
  }

  bool Remove(const std::string& path) override { return DeleteFileA(path.c_str()); }

  bool MakeFolder(const std::string& path) override {
    if (CreateDirectoryA(path.c_str(), nullptr)) return NoteWriteResult(true, path);
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && Describe(path).value_or(FileInfo{}).is_folder)
      return NoteWriteResult(true, path);
    SetLastError(error);
    return NoteWriteFailure(path);
  }

  std::vector<std::string> List(const std::string& folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE first = FindFirstFileA(JoinPath(folder, "*").c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) return names;
    const std::unique_ptr<void, SearchCloser> search(first);
    do {
      const std::string_view name = entry.cFileName;
      if (name != "." && name != "..") names.emplace_back(name);
    } while (FindNextFileA(search.get(), &entry));
    return names;
  }

  std::optional<WriteFailure> TakeWriteFailure() override { return TakeNotedWriteFailure(); }
};

constinit WindowsFileSystem system_files;

}  // namespace

FileSystem& FileSystem::System() { return system_files; }

}  // namespace velmora
