#pragma once

#include <array>
#include <string>
#include <string_view>

#include "client/op_tag.h"
#include "client/unstored_files.h"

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

  // Without `unstored` nobody hears of a file that cannot be stored.
  explicit DataFolder(std::string_view host_folder, UnstoredFiles* unstored = nullptr);

  // Ends with a path separator.
  const std::string& GetDataFolder() const { return folder_; }
  std::string PathOf(std::string_view file_name) const { return folder_ + std::string(file_name); }
  // A file of the operator's own, which it removes when done with it.
  std::string ScratchPath(OpTag owner) const;

  // Creates the folder, and deletes every file in it (`wipe`) or only the symbol files and the scratch files of
  // processes that have ended. Subfolders stay.
  void CleanDataFolder(bool wipe) const;

  // Passes on whether a file in the folder was stored; on the failing thread, so that the host can be told why not.
  bool Stored(bool stored) const;

 private:
  std::string folder_;
  UnstoredFiles* unstored_;
};

}  // namespace velmora
