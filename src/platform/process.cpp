#include "platform/process.h"

#include <algorithm>
#include <thread>

#include "platform/path.h"

namespace velmora {

std::string HostFolder() { return std::string(FolderOf(HostProgramPath())); }

uint32_t ProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace velmora
