#include "client/servers/configuration_file.h"

#include "foundation/text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"

namespace velmora {
namespace {

constexpr std::string_view kFileName = "VelmoraClient.ini";
constexpr char kBackupSuffix[] = ".BAK";

bool WritePrivately(const std::string& path, std::string_view text) {
  File file = File::Open(path, OpenMode::kCreatePrivate);
  return file.Write(text) && file.Flush();
}

bool Replace(const std::string& path, std::string_view text) {
  // Several copies of the host may run from one folder.
  const std::string draft = Format("%s.%u", path, CurrentProcessNumber());
  if (WritePrivately(draft, text) && Files().Rename(draft, path)) return true;
  Files().Remove(draft);
  return false;
}

}  // namespace

ConfigurationFile::ConfigurationFile(const std::string& host_folder) : path_(JoinPath(host_folder, kFileName)) {}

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

}  // namespace velmora
