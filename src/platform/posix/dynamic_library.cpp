#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include "platform/path.h"
#include "platform/process.h"

namespace velmora {

void* DynamicLibrary::Load(const std::string& name) {
  const auto open = [](const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); };
  void* beside_host = FolderOf(name).empty() ? open(JoinPath(HostFolder(), name)) : nullptr;
  return beside_host ? beside_host : open(name);
}

DynamicLibrary::AnyFunction* DynamicLibrary::FindExport(const char* name) const {
  return reinterpret_cast<AnyFunction*>(dlsym(handle_.get(), name));
}

void DynamicLibrary::Unloader::operator()(void* handle) const { dlclose(handle); }

}  // namespace velmora
