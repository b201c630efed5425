#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "foundation/grow_array.h"

namespace velmora {

// Hands out small ids, the lowest free one first. Any thread may call.
class IdAllocator {
 public:
  static constexpr int32_t kNoId = -1;

  // kNoId when memory is short.
  [[nodiscard]] int32_t Alloc();
  // An id that is not in use is ignored.
  void Free(int32_t id);

  uint32_t ids_in_use() const;

 private:
  mutable std::mutex mutex_;
  ByteArray bitmap_;  // the most significant bit of a byte is its lowest id
  size_t hint_ = 0;   // every byte before this one is full
  uint32_t ids_in_use_ = 0;
};

// Built before and destroyed after the library's other static objects.
IdAllocator& GlobalIdAllocator();

}  // namespace velmora
