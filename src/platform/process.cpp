#include "platform/process.h"

#include <algorithm>
#include <string_view>
#include <thread>

#include "platform/path.h"

namespace velmora {

std::string HostFolder() {
  const std::string program = HostProgramPath();
  if (const std::string_view folder = FolderOf(program); !folder.empty()) return std::string(folder);
  const std::string working = WorkingFolder();
  return working.empty() ? working : JoinPath(working, "");
}

uint32_t ProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace velmora
