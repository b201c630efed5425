#include "platform/path.h"

#include <algorithm>

namespace velmora {

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!FileNameOf(folder).empty()) path += kPathSeparator;
  return path += name;
}

std::string_view FolderOf(std::string_view path) {
  const size_t last = path.find_last_of(kPathSeparators);
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string_view FileNameOf(std::string_view path) { return path.substr(FolderOf(path).size()); }

std::string ToNativePath(std::string_view path) {
  std::string native(path);
  std::ranges::replace_if(
      native, [](char c) { return c == '\\' || c == '/'; }, kPathSeparator);
  return native;
}

}  // namespace velmora
