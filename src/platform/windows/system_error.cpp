#include "platform/system_error.h"

#include <windows.h>

#include <string_view>

namespace velmora {

uint32_t LastSystemError() { return GetLastError(); }

std::string DescribeSystemError(uint32_t code) {
  char text[512];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  std::string_view words(text, length);
  while (!words.empty() &&
         (words.back() == '.' || words.back() == ' ' || words.back() == '\r' || words.back() == '\n')) {
    words.remove_suffix(1);
  }
  return words.empty() ? "Error " + std::to_string(code) : std::string(words);
}

}  // namespace velmora
