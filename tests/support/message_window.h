/*
 * Collects the messages posted to a host window so that a test can look at them or wait for them.
 * On Windows a real window holds them in its thread's queue until messages() moves them over
 * through Receive(); elsewhere Receive() alone fills the list. The other queries all read through
 * messages(), and nothing is ever removed from the list, so each call sees the whole history.
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "velmora/window_messages.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {

struct WindowMessage {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;

  // Only for a message whose lparam points to a null-terminated string that still exists.
  std::string text() const { return reinterpret_cast<const char*>(lparam); }
  bool operator==(const WindowMessage&) const = default;

  friend std::ostream& operator<<(std::ostream& out, const WindowMessage& m) {
    return out << '{' << m.message << ", " << m.wparam << ", " << m.lparam << '}';
  }
};

// A window of the host: a real one on Windows. Only the thread that made it may read it.
class MessageWindow final : private MessageReceiver {
 public:
#ifdef _WIN32
  // Windows lets only the thread that created a window destroy it.
  ~MessageWindow() { DestroyWindow(window_); }
  WindowHandle handle() { return window_; }
#else
  using MessageReceiver::handle;
#endif

  // All that has been posted so far, oldest first.
  std::vector<WindowMessage> messages() {
#ifdef _WIN32
    // The range starts at WM_USER, so the system's own messages below it are left in the queue.
    for (MSG m; PeekMessageA(&m, window_, WM_USER, 0xFFFF, PM_REMOVE);) Receive(m.message, m.wParam, m.lParam);
#endif
    // Locked only after the loop, because Receive() takes the same mutex, which a thread cannot
    // take twice.
    const std::lock_guard lock(mutex_);
    return messages_;
  }

  // The lParam of every notification of one kind.
  std::vector<intptr_t> Notifications(Notification kind) {
    std::vector<intptr_t> values;
    for (const WindowMessage& m : messages()) {
      if (m.message == kNotificationMessage && m.wparam == kind) values.push_back(m.lparam);
    }
    return values;
  }

  std::vector<std::string> StatusTexts() {
    std::vector<std::string> texts;
    for (const intptr_t text : Notifications(kNotifyStatusText)) texts.push_back(reinterpret_cast<const char*>(text));
    return texts;
  }

  // Counts from the window's creation, not from this call: after one earlier arrival, waiting for
  // 2 needs just one more.
  [[nodiscard]] bool Await(Notification kind, size_t times = 1) {
    return Eventually([&] { return Notifications(kind).size() >= times; });
  }

 private:
  void Receive(uint32_t message, uintptr_t wparam, intptr_t lparam) override {
    const std::lock_guard lock(mutex_);
    messages_.push_back({message, wparam, lparam});
  }

  std::mutex mutex_;
  std::vector<WindowMessage> messages_;
#ifdef _WIN32
  // HWND_MESSAGE makes a window that only takes messages and is never shown, and STATIC is a
  // system class that needs no registration.
  const HWND window_ = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
#endif
};

}  // namespace velmora
