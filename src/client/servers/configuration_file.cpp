#include "client/servers/configuration_file.h"

#include "client/leftover_drafts.h"
#include "foundation/text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"

namespace velmora {
namespace {

constexpr std::string_view kFileName = "VelmoraClient.ini";
constexpr char kBackupSuffix[] = ".BAK";
// A draft's name is the file's, this mark and the number of the process that writes it. Users keep copies of their own
// beside the file, such as "VelmoraClient.ini.20240115", so the mark is one that nobody would type.
constexpr std::string_view kDraftMark = ".~draft-";

std::string DraftPrefixOf(std::string_view file) { return Format("%s%s", file, kDraftMark); }

bool WritePrivately(const std::string& path, std::string_view text) {
  File file = File::Open(path, OpenMode::kCreatePrivate);
  return file.Write(text) && file.Flush();
}

}  // namespace

ConfigurationFile::ConfigurationFile(const std::string& host_folder, UnstoredFiles* unstored)
    : path_(JoinPath(host_folder, kFileName)), unstored_(unstored) {}

std::optional<Configuration> ConfigurationFile::Read() const {
  if (const auto text = ReadFileText(path_)) return ParseConfiguration(*text);
  if (Files().Exists(path_)) return std::nullopt;
  return Configuration();
}

bool ConfigurationFile::Write(const Configuration& configuration) const {
  return Replace(path_, FormatConfiguration(configuration));
}

void ConfigurationFile::BackUp() const {
  if (const auto text = ReadFileText(path_)) Replace(path_ + kBackupSuffix, *text);
}

void ConfigurationFile::RemoveLeftoverDrafts() const {
  const std::string folder(FolderOf(path_));
  for (const std::string& file : {path_, path_ + kBackupSuffix}) {
    velmora::RemoveLeftoverDrafts(folder, DraftPrefixOf(FileNameOf(file)), DraftTail::kNone);
  }
}

bool ConfigurationFile::Replace(const std::string& path, std::string_view text) const {
  // Several copies of the host may run from one folder.
  const std::string draft = Format("%s%u", DraftPrefixOf(path), CurrentProcessNumber());
  if (WritePrivately(draft, text) && Files().Rename(draft, path)) return true;
  if (unstored_) unstored_->Report(FileNameOf(path));
  Files().Remove(draft);
  return false;
}

}  // namespace velmora
