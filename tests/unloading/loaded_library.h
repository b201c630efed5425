#pragma once

namespace velmora {

// The shared library beside the test program, loaded for as long as this object lives.
class LoadedLibrary {
 public:
  static bool IsInProcess();

  LoadedLibrary();
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Null when there is no such export.
  void* Find(const char* name) const;

 private:
  void* handle_;
};

}  // namespace velmora
