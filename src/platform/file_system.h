#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/replaceable.h"

namespace velmora {

enum class OpenMode {
  kRead,           // an existing file, for reading only
  kUpdate,         // an existing file
  kOpenOrCreate,   // keeps what the file holds
  kCreate,         // empties an existing file
  kCreateNew,      // fails when the name is taken
  kCreatePrivate,  // as kCreate, but only the owner may open the file
};

struct FileInfo {
  uint64_t size = 0;
  UnixTime modified = 0;
  bool is_folder = false;
  UnixTime created = 0;  // On Linux, where it cannot be set, the same as `modified`.
};

// Why a file could not be created, written or renamed.
struct WriteFailure {
  std::string file_name;  // Without its folder.
  std::string reason;     // In the system's own words, e.g. "Permission denied".
};

// The system's side of an open file. The library uses it through `File`.
class OpenFile {
 public:
  virtual ~OpenFile() = default;

  // The number of bytes read, which is short only at the end of the file.
  virtual std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) = 0;
  virtual bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes) = 0;
  virtual std::optional<uint64_t> Size() = 0;
  virtual bool Resize(uint64_t size) = 0;
  virtual bool Flush() = 0;
};

// Files and folders by name. An open file is shared: others may read, write, rename and remove it.
class FileSystem {
 public:
  static FileSystem& System();

  // Null on failure. A folder does not open.
  virtual std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode) = 0;
  virtual std::optional<FileInfo> Describe(const std::string& path) = 0;
  [[nodiscard]] virtual bool SetModified(const std::string& path, UnixTime time) = 0;
  [[nodiscard]] virtual bool SetCreated(const std::string& path, UnixTime time) = 0;
  // Replaces `to` in one step, if it exists.
  [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& path) = 0;
  // True also when the folder is there already. Its parent must exist.
  virtual bool MakeFolder(const std::string& path) = 0;
  // The names in a folder, without "." and "..", in no particular order.
  virtual std::vector<std::string> List(const std::string& folder) = 0;

  // The latest failure of this thread to create, write, resize, flush, rename or date a file or to make a folder,
  // which is then forgotten. Failed reads and removals are not noted.
  virtual std::optional<WriteFailure> TakeWriteFailure() = 0;

  bool Exists(const std::string& path) { return Describe(path).has_value(); }

 protected:
  ~FileSystem() = default;
};

inline FileSystem& Files() { return Replaceable<FileSystem>::Current(); }

}  // namespace velmora
