#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/replaceable.h"

namespace velmora {

// Takes the place of message boxes and debugger output for as long as it lives, and forgets them.
class SilentDialogs final : public Dialogs {
 public:
  void Show(const std::string&, const std::string&, DialogStyle) override {}
  void WriteToDebugger(const std::string&) override {}

 private:
  Replaceable<Dialogs>::Scope in_force_{*this};
};

}  // namespace velmora
