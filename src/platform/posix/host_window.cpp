#include "platform/host_window.h"

namespace velmora {

bool HostWindow::Post(uint32_t message, uintptr_t wparam, intptr_t lparam) const {
  if (!handle_) return false;
  static_cast<MessageReceiver*>(handle_)->Receive(message, wparam, lparam);
  return true;
}

}  // namespace velmora
