#pragma once

#include <cstdint>
#include <string>

#include "platform/replaceable.h"

namespace velmora {

// The values are the flags of a Windows message box, and the server may send any others.
enum class DialogStyle : uint32_t {
  kPlain = 0,
  kError = 0x10,
  kWarning = 0x30,
  kInformation = 0x40,
  kSystemModalInformation = 0x11040,  // also brought to the foreground
  kUrgentInformation = 0x50040,       // brought to the foreground and kept on top
};

// The ways to tell the person at the machine. Linux shows both as a line on standard error.
class Dialogs {
 public:
  static Dialogs& System();

  virtual void Show(const std::string& caption, const std::string& text, DialogStyle style) = 0;
  virtual void WriteToDebugger(const std::string& text) = 0;

 protected:
  ~Dialogs() = default;
};

// A box without an owner window. On Windows it returns only when the user has closed it.
inline void ShowMessageBox(const std::string& caption, const std::string& text, DialogStyle style) {
  Replaceable<Dialogs>::Current().Show(caption, text, style);
}

inline void WriteToDebugger(const std::string& text) { Replaceable<Dialogs>::Current().WriteToDebugger(text); }

}  // namespace velmora
