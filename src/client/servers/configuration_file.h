#pragma once

#include <optional>
#include <string>

#include "client/servers/configuration.h"
#include "client/unstored_files.h"

namespace velmora {

// "VelmoraClient.ini" and its backup. Both hold the hashed password, so only their owner may read them; and each is
// replaced in one step or not at all. The owner serialises the calls.
class ConfigurationFile {
 public:
  // Without `unstored` nobody hears of a file that cannot be stored.
  explicit ConfigurationFile(const std::string& host_folder, UnstoredFiles* unstored = nullptr);

  // A missing file reads as an empty one. Nothing for one that cannot be read, and so must not be replaced.
  std::optional<Configuration> Read() const;
  [[nodiscard]] bool Write(const Configuration& configuration) const;

  // Without a file the earlier backup stays.
  void BackUp() const;

  // Removes the drafts of both files that a killed copy of the host has left.
  void RemoveLeftoverDrafts() const;

 private:
  bool Replace(const std::string& path, std::string_view text) const;

  const std::string path_;
  UnstoredFiles* const unstored_;
};

}  // namespace velmora
