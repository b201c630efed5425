#pragma once

#include <memory>
#include <string>

// The calling convention of the system's own libraries.
#ifdef _WIN32
#define VELMORA_SYSTEM_CALL __stdcall
#else
#define VELMORA_SYSTEM_CALL
#endif

namespace velmora {

// A library that stays loaded for as long as the object exists.
class DynamicLibrary {
 public:
  // Holds none.
  DynamicLibrary() = default;
  // A bare file name is looked for in the host's folder, then wherever the system keeps libraries.
  explicit DynamicLibrary(const std::string& name) : handle_(Load(name)) {}

  explicit operator bool() const { return handle_ != nullptr; }

  // Null without the library or without such an export.
  template <typename Function>
  Function* Find(const char* name) const {
    return handle_ ? reinterpret_cast<Function*>(FindExport(name)) : nullptr;
  }

 private:
  using AnyFunction = void();

  struct Unloader {
    void operator()(void* handle) const;
  };

  static void* Load(const std::string& name);
  AnyFunction* FindExport(const char* name) const;

  std::unique_ptr<void, Unloader> handle_;
};

}  // namespace velmora
