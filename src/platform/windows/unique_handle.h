#pragma once

#include <windows.h>

#include <memory>

namespace velmora {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// Owns a kernel handle; null when there is none.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Takes the result of any call that opens a handle, whichever way that call marks its failure.
inline UniqueHandle Own(HANDLE handle) { return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

}  // namespace velmora
