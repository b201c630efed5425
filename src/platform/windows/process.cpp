#include "platform/process.h"

#include <windows.h>

#include "platform/windows/unique_handle.h"

namespace velmora {
namespace {

constexpr DWORD kLongestPath = 32768;

// `query` fills a buffer and answers the length of the text, or the buffer's size or more when it does not fit.
template <class Query>
std::string QueryPath(Query query) {
  std::string path(kLongestPath, '\0');
  const DWORD length = query(path.data());
  return path.substr(0, length < kLongestPath ? length : 0);
}

}  // namespace

std::string HostProgramPath() {
  return QueryPath([](char* path) { return GetModuleFileNameA(nullptr, path, kLongestPath); });
}

std::string WorkingFolder() {
  return QueryPath([](char* path) { return GetCurrentDirectoryA(kLongestPath, path); });
}

std::string TemporaryFolder() {
  return QueryPath([](char* path) { return GetTempPathA(kLongestPath - 2, path); });
}

std::optional<std::string> MachineLogFolder() { return "C:\\"; }

uint32_t CurrentProcessNumber() { return GetCurrentProcessId(); }

// A process that has ended lives on as long as somebody holds a handle to it.
bool IsProcessAlive(uint32_t number) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, number));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD exit_code = 0;
  return GetExitCodeProcess(process.get(), &exit_code) && exit_code == STILL_ACTIVE;
}

void EndProcess(int exit_code) { ExitProcess(static_cast<UINT>(exit_code)); }

}  // namespace velmora
