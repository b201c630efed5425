#include "client/data_folder.h"

#include <algorithm>

#include "foundation/text.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace velmora {
namespace {

bool IsSymbolFile(std::string_view name) {
  return std::ranges::any_of(DataFolder::kSymbolFiles, [&](auto known) { return EqualsIgnoreCase(name, known); });
}

}  // namespace

DataFolder::DataFolder(std::string_view host_folder) : folder_(JoinPath(host_folder, "TEMP") + kPathSeparator) {}

void DataFolder::CleanDataFolder(bool wipe) const {
  Files().MakeFolder(folder_);
  for (const std::string& name : Files().List(folder_)) {
    if (wipe || IsSymbolFile(name)) Files().Remove(PathOf(name));
  }
}

}  // namespace velmora
