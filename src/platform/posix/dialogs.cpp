#include "platform/dialogs.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace velmora {
namespace {

constexpr char kStandIn = '?';

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }
bool IsControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }
bool IsLineBreakOrTab(uint32_t code) {
  return code == '\t' || code == '\n' || code == '\v' || code == '\f' || code == '\r';
}

// The length of the well-formed UTF-8 character at the front of `text`, and its code point; length 0 when there is
// none (a stray byte, an overlong form, a surrogate or a code point beyond U+10FFFF).
struct Utf8Character {
  size_t length = 0;
  uint32_t code = 0;
};

Utf8Character ReadUtf8(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text.front());
  if (lead < 0x80) return {1, lead};
  const size_t length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || text.size() < length) return {};
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (!IsContinuation(byte)) return {};
    code = code << 6 | (byte & 0x3F);
  }
  constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return {};
  return {length, code};
}

// What a terminal would act on becomes a stand-in, so that a text from the server cannot drive it: the C0 controls,
// DEL and the C1 controls, both as UTF-8 and as single bytes 0x80 to 0x9F, which an 8-bit terminal takes for controls
// (0x9B opens a control sequence as ESC [ does). Line breaks and tabs become blanks, so the text stays on one line.
// Other bytes above 0x7F pass unchanged, whether they are UTF-8 or a text in an 8-bit code page such as Latin-1: in
// either they are printable, and a terminal shows a stray one as a replacement character.
std::string ForTerminal(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const Utf8Character character = ReadUtf8(text);
    const size_t length = character.length != 0 ? character.length : 1;
    const uint32_t code = character.length != 0 ? character.code : static_cast<uint8_t>(text.front());
    if (IsLineBreakOrTab(code)) {
      shown += ' ';
    } else if (IsControl(code)) {
      shown += kStandIn;
    } else {
      shown += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return shown;
}

class StandardErrorDialogs final : public Dialogs {
 public:
  void Show(const std::string& caption, const std::string& text, DialogStyle) override {
    std::fprintf(stderr, "%s%s%s\n", ForTerminal(caption).c_str(), caption.empty() ? "" : ": ",
                 ForTerminal(text).c_str());
  }
  void WriteToDebugger(const std::string& text) override { std::fputs(text.c_str(), stderr); }
};

constinit StandardErrorDialogs system_dialogs;

}  // namespace

Dialogs& Dialogs::System() { return system_dialogs; }

}  // namespace velmora
