#include "platform/dialogs.h"

#include <windows.h>

namespace velmora {
namespace {

class WindowsDialogs final : public Dialogs {
 public:
  void Show(const std::string& caption, const std::string& text, DialogStyle style) override {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), static_cast<UINT>(style));
  }
  void WriteToDebugger(const std::string& text) override { OutputDebugStringA(text.c_str()); }
};

constinit WindowsDialogs system_dialogs;

}  // namespace

Dialogs& Dialogs::System() { return system_dialogs; }

}  // namespace velmora
