#include "unloading/loaded_library.h"

#include <dlfcn.h>

#include "platform/process.h"

namespace velmora {
namespace {

void* Open(int flags) { return dlopen((HostFolder() + "libVelmoraClient.so").c_str(), RTLD_NOW | flags); }

}  // namespace

bool LoadedLibrary::IsInProcess() {
  void* handle = Open(RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

LoadedLibrary::LoadedLibrary() : handle_(Open(0)) {}

LoadedLibrary::~LoadedLibrary() {
  if (handle_) dlclose(handle_);
}

void* LoadedLibrary::Find(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace velmora
