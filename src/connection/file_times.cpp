#include "connection/file_times.h"

#include <algorithm>
#include <cstdint>

namespace velmora {
namespace {

constexpr int64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

ETime ToETime(UnixTime time) {
  const auto seconds = static_cast<uint64_t>(std::max<int64_t>(time + kSecondsFrom1601To1970, 0));
  return ETime::FromFileTime(seconds * kFileTimeUnitsPerSecond);
}

UnixTime ToUnixTime(ETime time) {
  return static_cast<int64_t>(time.GetFileTime() / kFileTimeUnitsPerSecond) - kSecondsFrom1601To1970;
}

}  // namespace

FileTimes TimesOf(const FileInfo& file) { return {ToETime(file.created), ToETime(file.modified)}; }

void SetFileTimes(const std::string& path, FileTimes times) {
  static_cast<void>(Files().SetCreated(path, ToUnixTime(times.created)));
  static_cast<void>(Files().SetModified(path, ToUnixTime(times.written)));
}

}  // namespace velmora
