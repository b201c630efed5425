#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace velmora {

// Takes the place of message boxes and debugger output for as long as it lives.
class RecordedDialogs final : public Dialogs {
 public:
  struct Box {
    std::string caption;
    std::string text;
    DialogStyle style;

    bool operator==(const Box&) const = default;
  };

  std::vector<Box> boxes() const {
    const std::lock_guard lock(mutex_);
    return boxes_;
  }
  std::string debugger_output() const {
    const std::lock_guard lock(mutex_);
    return debugger_output_;
  }

  void Show(const std::string& caption, const std::string& text, DialogStyle style) override {
    const std::lock_guard lock(mutex_);
    boxes_.push_back({caption, text, style});
  }
  void WriteToDebugger(const std::string& text) override {
    const std::lock_guard lock(mutex_);
    debugger_output_ += text;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Box> boxes_;
  std::string debugger_output_;
  Replaceable<Dialogs>::Scope in_force_{*this};
};

}  // namespace velmora
