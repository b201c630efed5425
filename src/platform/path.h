#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Paths are plain texts in the system's own form. Windows takes '/' as a separator too.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
inline constexpr std::string_view kLineEnd = "\n";
#endif

// `name` inside `folder`, which may be empty or end with a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

// All up to and including the last separator; empty when there is none.
std::string_view FolderOf(std::string_view path);

// All after the last separator.
std::string_view FileNameOf(std::string_view path);

// A path that came in the Windows form, from a peer or a file, with this system's separators.
std::string ToNativePath(std::string_view path);

}  // namespace velmora
