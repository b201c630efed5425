#pragma once

#include <optional>
#include <string>

#include "client/servers/configuration.h"

namespace velmora {

// "VelmoraClient.ini" and its backup. Both hold the hashed password, so only their owner may read them; and each is
// replaced in one step or not at all. The owner serialises the calls.
class ConfigurationFile {
 public:
  explicit ConfigurationFile(const std::string& host_folder);

  // A missing file reads as an empty one. Nothing for one that cannot be read, and so must not be replaced.
  std::optional<Configuration> Read() const;
  [[nodiscard]] bool Write(const Configuration& configuration) const;

  // Without a file the earlier backup stays.
  void BackUp() const;

 private:
  const std::string path_;
};

}  // namespace velmora
