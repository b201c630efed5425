#include "platform/dynamic_library.h"

#include <windows.h>

namespace velmora {

void* DynamicLibrary::Load(const std::string& name) { return LoadLibraryA(name.c_str()); }

DynamicLibrary::AnyFunction* DynamicLibrary::FindExport(const char* name) const {
  return reinterpret_cast<AnyFunction*>(GetProcAddress(static_cast<HMODULE>(handle_.get()), name));
}

void DynamicLibrary::Unloader::operator()(void* handle) const { FreeLibrary(static_cast<HMODULE>(handle)); }

}  // namespace velmora
