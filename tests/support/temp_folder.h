#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A new, empty folder that is removed with all it holds. It bypasses a replaced file system, and throws on failure.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends with a separator.
  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const;

  // Both answer the file's path.
  std::string Write(std::string_view name, std::string_view text) const;
  std::string Write(std::string_view name, std::span<const uint8_t> bytes) const;

  bool Has(std::string_view name) const;
  std::string ReadText(std::string_view name) const;
  std::vector<uint8_t> ReadBytes(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace velmora
