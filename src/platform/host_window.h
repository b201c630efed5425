#pragma once

#include <cstdint>

#include "velmora/window_messages.h"

namespace velmora {

// A window of the host program, or none. Any thread may post to it.
class HostWindow {
 public:
  HostWindow() = default;
  explicit HostWindow(WindowHandle handle) : handle_(handle) {}

  explicit operator bool() const { return handle_ != nullptr; }

  // Queues a message without waiting for the host to read it. False when there is no window or its queue is full.
  bool Post(uint32_t message, uintptr_t wparam, intptr_t lparam) const;

 private:
  WindowHandle handle_ = nullptr;
};

}  // namespace velmora
