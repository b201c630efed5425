#include "client/data_folder.h"

#include <algorithm>

#include "client/leftover_drafts.h"
#include "foundation/text.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/process.h"

namespace velmora {
namespace {

// Then the process and the operator: several copies of the host may share the folder.
constexpr std::string_view kScratchPrefix = "OPT";

bool IsSymbolFile(std::string_view name) {
  return std::ranges::any_of(DataFolder::kSymbolFiles, [&](auto known) { return EqualsIgnoreCase(name, known); });
}

}  // namespace

DataFolder::DataFolder(std::string_view host_folder, UnstoredFiles* unstored)
    : folder_(JoinPath(host_folder, "TEMP") + kPathSeparator), unstored_(unstored) {}

std::string DataFolder::ScratchPath(OpTag owner) const {
  return PathOf(Format("%s%u-%u", kScratchPrefix, CurrentProcessNumber(), static_cast<uint32_t>(owner)));
}

void DataFolder::CleanDataFolder(bool wipe) const {
  Stored(Files().MakeFolder(folder_));
  for (const std::string& name : Files().List(folder_)) {
    if (wipe || IsSymbolFile(name)) Files().Remove(PathOf(name));
  }
  if (!wipe) RemoveLeftoverDrafts(folder_, kScratchPrefix, DraftTail::kDashAndMore);
}

bool DataFolder::Stored(bool stored) const {
  if (!stored && unstored_) unstored_->Report();
  return stored;
}

}  // namespace velmora
