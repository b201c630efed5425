#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/host_window.h"

namespace velmora {

// Posts window messages whose lParam is the address of a text. The host reads them later, on its own thread, so each
// text is copied and the latest kPostedTextsKept copies are kept. Any thread may call; the lock is a leaf.
class TextPoster {
 public:
  explicit TextPoster(uint32_t message) : message_(message) {}

  void Post(HostWindow window, uintptr_t wparam, std::string_view text);

 private:
  const uint32_t message_;
  std::mutex mutex_;
  std::list<std::string> posted_;
};

}  // namespace velmora
