#include "unloading/loaded_library.h"

#include <windows.h>

namespace velmora {
namespace {

constexpr char kFileName[] = "VelmoraClient.dll";

}  // namespace

bool LoadedLibrary::IsInProcess() { return GetModuleHandleA(kFileName) != nullptr; }

LoadedLibrary::LoadedLibrary() : handle_(LoadLibraryA(kFileName)) {}

LoadedLibrary::~LoadedLibrary() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* LoadedLibrary::Find(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

}  // namespace velmora
