#pragma once

#include <cstdint>

#include "foundation/emalloc.h"

namespace velmora {

// While it lives, EMalloc refuses every request above `largest` bytes; by default, every request.
class ScarceMemory {
 public:
  explicit ScarceMemory(int32_t largest = -1) { EMalloc::Instance().SetMaxRequest(largest); }
  ScarceMemory(const ScarceMemory&) = delete;
  ScarceMemory& operator=(const ScarceMemory&) = delete;
  ~ScarceMemory() { EMalloc::Instance().SetMaxRequest(INT32_MAX); }
};

}  // namespace velmora
