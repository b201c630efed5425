#include "support/temp_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/path.h"
#include "platform/process.h"

namespace velmora {

TempFolder::TempFolder() {
  static std::atomic<int> serial{0};
  const std::string stem = JoinPath(TemporaryFolder(), "velmora-" + std::to_string(CurrentProcessNumber()) + "-");
  do {
    path_ = stem + std::to_string(serial++);
  } while (!std::filesystem::create_directory(path_));
  path_ += kPathSeparator;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::PathOf(std::string_view name) const { return path_ + ToNativePath(name); }

std::string TempFolder::Write(std::string_view name, std::string_view text) const {
  const std::string path = PathOf(name);
  std::ofstream file(path, std::ios::binary);
  if (!(file << text << std::flush)) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempFolder::Write(std::string_view name, std::span<const uint8_t> bytes) const {
  return Write(name, std::string(bytes.begin(), bytes.end()));
}

bool TempFolder::Has(std::string_view name) const { return std::filesystem::exists(PathOf(name)); }

std::string TempFolder::ReadText(std::string_view name) const {
  std::ifstream file(PathOf(name), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + PathOf(name));
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<uint8_t> TempFolder::ReadBytes(std::string_view name) const {
  const std::string text = ReadText(name);
  return {text.begin(), text.end()};
}

}  // namespace velmora
