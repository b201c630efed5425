#pragma once

#include <cstdint>

namespace velmora {

// A window that the library posts messages to. On Windows this is an HWND. On other systems it is the handle() of a
// MessageReceiver.
using WindowHandle = void*;

// Stands in for a window on systems that have none. The host implements and owns it.
class MessageReceiver {
 public:
  // Called on whichever thread has something to report, possibly on several at once. It should only queue the message
  // for the host's own thread, as a window system would, and must not call back into the library.
  virtual void Receive(uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;

  WindowHandle handle() { return this; }

 protected:
  ~MessageReceiver() = default;
};

// Posted to the window given to VelmoraClient::Connect or SetNotificationWnd. wParam is a Notification.
inline constexpr uint32_t kNotificationMessage = 0x4680;

// Posted to the window given with kParamSymbolAnswerWindow whenever the server has answered a symbol look-up. wParam is
// 0 and lParam the address of the text that was asked for.
inline constexpr uint32_t kSymbolAnswerMessage = 0x4681;

// A text whose address comes in lParam belongs to the library. It stays valid until this many further texts have been
// posted with the same message, which is more than a Windows message queue can hold.
inline constexpr uint32_t kPostedTextsKept = 10240;

enum Notification : uint32_t {
  kNotifyNeedLogon = 0,     // Credentials are needed: answer with VelmoraClient::SendLogon.
  kNotifyLogonResult = 1,   // lParam is the result of a logon, one of the kLogon... values.
  kNotifyDisconnected = 2,  // The connection dropped. lParam is the server's code for a forced log-off, or 0.
  kNotifyReady = 3,         // Record sets may be created from now on. lParam is 1.
  kNotifyStatusText = 4,    // lParam is the address of a text for the status bar.
  kNotifyPermissions = 6,   // VelmoraClient::CheckPermission now answers for this account.
};

}  // namespace velmora
