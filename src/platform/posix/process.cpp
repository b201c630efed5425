#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace velmora {

std::string HostProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string WorkingFolder() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

std::string TemporaryFolder() {
  const char* const folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

std::optional<std::string> MachineLogFolder() { return std::nullopt; }

uint32_t CurrentProcessNumber() { return static_cast<uint32_t>(getpid()); }

// 0 and the numbers beyond pid_t would signal a whole group of processes.
bool IsProcessAlive(uint32_t number) {
  if (number == 0 || number > INT_MAX) return false;
  return kill(static_cast<pid_t>(number), 0) == 0 || errno == EPERM;
}

void EndProcess(int exit_code) { std::_Exit(exit_code); }

}  // namespace velmora
