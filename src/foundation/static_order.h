#pragma once

#include "platform/thread.h"

namespace velmora {

// Values for [[gnu::init_priority]]. Such objects are built in this order before every ordinary static object of the
// library, in whichever file, and destroyed after them.
inline constexpr int kWebLinkOrder = 101;
inline constexpr int kAllocatorOrder = 102;
inline constexpr int kSharedTableOrder = 103;

// A static object that is left standing when the system has ended the other threads: one of them may have been
// changing it, or may hold the allocator's lock for good.
template <typename T>
union SharedTable {
  SharedTable() : table() {}
  ~SharedTable() {
    if (!WereThreadsKilled()) table.~T();
  }

  T table;
};

}  // namespace velmora
