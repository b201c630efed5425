#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

#include "foundation/text.h"

namespace velmora {

// A text that the host reads through a pointer which it may keep. Any thread may call.
class HostText {
 public:
  // Always gives the same address. An unchanged text is not written again, so other threads can go on reading it.
  const char* Publish(std::string_view text) {
    const std::lock_guard lock(mutex_);
    text = text.substr(0, kSize - 1);
    if (text != buffer_) CopyText(buffer_, kSize, text);
    return buffer_;
  }

 private:
  static constexpr size_t kSize = 128;

  std::mutex mutex_;
  char buffer_[kSize] = {};
};

}  // namespace velmora
