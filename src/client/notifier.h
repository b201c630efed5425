#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "client/text_poster.h"
#include "platform/host_window.h"
#include "velmora/econnect_status.h"

namespace velmora {

// Tells the host what happens to the session: by posting to its window when it has given one, else by calling its
// status object on the notifying thread, else not at all. Any thread may call; no lock is held while the host runs.
class Notifier {
 public:
  void SetNotificationWnd(WindowHandle window) { window_ = HostWindow(window); }
  void SetStatusObject(EConnectStatus* status) { status_ = status; }
  void SetSymbolAnswerWindow(WindowHandle window) { symbol_answer_window_ = HostWindow(window); }
  void SuppressForcedLogoffBoxes(bool suppress) { no_forced_logoff_boxes_ = suppress; }

  // Tells nobody anything from now on.
  void ForgetHost();

  // Only a status object gets the buffers, which have kCredentialBufferSize bytes.
  void NotifyNeedLogon(char* user, char* password);
  void NotifyLogonResult(int8_t result);
  void NotifyReady();
  void NotifyStatusText(std::string_view text);
  void NotifyPermissions();
  void NotifySymbolAnswer(std::string_view asked_text);

  // A pending forced log-off is reported with the first disconnection that anybody hears of. For a window that
  // includes a message box, which blocks the calling thread.
  void NotifyDisconnected(std::optional<uint32_t> forced_logoff_code);

 private:
  template <typename Call>
  void CallStatusObject(Call call) const;
  void ShowForcedLogoff(uint32_t code) const;

  std::atomic<HostWindow> window_;
  std::atomic<EConnectStatus*> status_ = nullptr;
  std::atomic<HostWindow> symbol_answer_window_;
  std::atomic<bool> no_forced_logoff_boxes_ = false;
  std::atomic<bool> forced_logoff_reported_ = false;
  TextPoster status_texts_{kNotificationMessage};
  TextPoster symbol_answers_{kSymbolAnswerMessage};
};

}  // namespace velmora
