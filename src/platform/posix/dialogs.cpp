#include "platform/dialogs.h"

#include <cstdio>

namespace velmora {
namespace {

class StandardErrorDialogs final : public Dialogs {
 public:
  void Show(const std::string& caption, const std::string& text, DialogStyle) override {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
  }
  void WriteToDebugger(const std::string& text) override { std::fputs(text.c_str(), stderr); }
};

constinit StandardErrorDialogs system_dialogs;

}  // namespace

Dialogs& Dialogs::System() { return system_dialogs; }

}  // namespace velmora
