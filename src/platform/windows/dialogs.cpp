#include "platform/dialogs.h"

#include <windows.h>

namespace velmora {
namespace {

UINT BoxFlags(DialogStyle style) {
  switch (style) {
    case DialogStyle::kPlain:
      break;
    case DialogStyle::kInformation:
      return MB_ICONINFORMATION;
    case DialogStyle::kWarning:
      return MB_ICONEXCLAMATION;
    case DialogStyle::kError:
      return MB_ICONERROR;
    case DialogStyle::kUrgentInformation:
      return MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST;
  }
  return MB_OK;
}

class WindowsDialogs final : public Dialogs {
 public:
  void Show(const std::string& caption, const std::string& text, DialogStyle style) override {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), BoxFlags(style));
  }
  void WriteToDebugger(const std::string& text) override { OutputDebugStringA(text.c_str()); }
};

constinit WindowsDialogs system_dialogs;

}  // namespace

Dialogs& Dialogs::System() { return system_dialogs; }

}  // namespace velmora
