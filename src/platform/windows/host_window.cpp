#include "platform/host_window.h"

#include <windows.h>

namespace velmora {

bool HostWindow::Post(uint32_t message, uintptr_t wparam, intptr_t lparam) const {
  // A null handle would post to the calling thread.
  return handle_ && PostMessageA(static_cast<HWND>(handle_), message, wparam, lparam);
}

}  // namespace velmora
