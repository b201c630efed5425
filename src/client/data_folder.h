#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmora {

// The folder "TEMP" in the host's folder, where the client keeps what it has learnt from one run to the next.
class DataFolder {
 public:
  static constexpr std::string_view kAliasTable = "Aliases";  // The base name of the next two.
  static constexpr std::string_view kAliasKeys = "Aliases.KEY";
  static constexpr std::string_view kAliasTexts = "Aliases.STR";
  static constexpr std::string_view kDelays = "Delay.DAT";
  static constexpr std::string_view kPermissionSlots = "Perms.DAT";
  static constexpr std::string_view kNames = "SymNames.DAT";
  static constexpr std::string_view kAlternatives = "AmbSyms.DAT";
  static constexpr std::array kSymbolFiles = {kAliasKeys,       kAliasTexts, kDelays,
                                              kPermissionSlots, kNames,      kAlternatives};

  explicit DataFolder(std::string_view host_folder);

  // Ends with a path separator.
  const std::string& GetDataFolder() const { return folder_; }
  std::string PathOf(std::string_view file_name) const { return folder_ + std::string(file_name); }

  // Creates the folder, and deletes every file in it (`wipe`) or only the symbol files. Subfolders stay.
  void CleanDataFolder(bool wipe) const;

 private:
  std::string folder_;
};

}  // namespace velmora
