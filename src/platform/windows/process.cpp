#include "platform/process.h"

#include <windows.h>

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

void EndProcess(int exit_code) { ExitProcess(static_cast<UINT>(exit_code)); }

}  // namespace velmora
