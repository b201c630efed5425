#pragma once

#include <cstddef>

#include "velmora/export.h"

namespace velmora {

// Base of the objects that the library hands to its host. They live in the library's own memory and cannot be copied.
class VELMORA_API LibraryObject {
 public:
  // Null when memory is short.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  LibraryObject(const LibraryObject&) = delete;
  LibraryObject& operator=(const LibraryObject&) = delete;

 protected:
  LibraryObject() = default;
  ~LibraryObject() = default;
};

}  // namespace velmora
