#include "client/notifier.h"

#include <string>

#include "platform/dialogs.h"

namespace velmora {
namespace {

constexpr uint32_t kLoggedOnElsewhere = 23;
constexpr uint32_t kVersionWithdrawn = 25;

std::string ForcedLogoffText(uint32_t code) {
  switch (code) {
    case kLoggedOnElsewhere:
      return "You have been logged off\r\n"
             "because the same account\r\n"
             "has logged onto a different\r\n"
             "IP address.";
    case kVersionWithdrawn:
      return "You have been logged off\r\n"
             "because this version of\r\n"
             "VelmoraClient.dll is no longer\r\n"
             "supported.\r\n"
             "VelmoraClient.dll is a software\r\n"
             "component from Ostrivane that\r\n"
             "supplies market data to your\r\n"
             "application.\r\n"
             "Please contact your application\r\n"
             "vendor or Ostrivane for\r\n"
             "an update.";
    default:
      return "You have been logged off\r\n"
             "because the application or\r\n"
             "user account does not have\r\n"
             "the correct permission,\r\n"
             "Please contact Ostrivane\r\n"
             "or your application vendor.\r\n"
             "Code=" +
             std::to_string(code) + ".";
  }
}

}  // namespace

template <typename Call>
void Notifier::CallStatusObject(Call call) const {
  try {
    if (EConnectStatus* status = status_) call(*status);
  } catch (...) {
    // The host's failure must not leave a logon or a shutdown half done.
  }
}

void Notifier::ForgetHost() {
  SetStatusObject(nullptr);
  SetNotificationWnd(nullptr);
  SetSymbolAnswerWindow(nullptr);
}

void Notifier::NotifyNeedLogon(char* user, char* password) {
  if (const HostWindow window = window_) {
    window.Post(kNotificationMessage, kNotifyNeedLogon, 0);
  } else {
    CallStatusObject([&](EConnectStatus& status) { status.OnNeedLogon(user, password); });
  }
}

void Notifier::NotifyLogonResult(int8_t result) {
  if (const HostWindow window = window_) {
    window.Post(kNotificationMessage, kNotifyLogonResult, result);
  } else {
    CallStatusObject([&](EConnectStatus& status) { status.OnLogonResult(result); });
  }
}

void Notifier::NotifyReady() {
  if (const HostWindow window = window_) {
    window.Post(kNotificationMessage, kNotifyReady, 1);
  } else {
    CallStatusObject([](EConnectStatus& status) { status.OnReady(); });
  }
  NotifyStatusText("Ready.");
}

void Notifier::NotifyStatusText(std::string_view text) {
  if (const HostWindow window = window_) {
    status_texts_.Post(window, kNotifyStatusText, text);
  } else {
    CallStatusObject([&](EConnectStatus& status) { status.OnStatusText(std::string(text).c_str()); });
  }
}

void Notifier::NotifyPermissions() {
  if (const HostWindow window = window_) {
    window.Post(kNotificationMessage, kNotifyPermissions, 0);
  } else {
    CallStatusObject([](EConnectStatus& status) { status.OnStatusText("Permissions available."); });
  }
}

void Notifier::NotifySymbolAnswer(std::string_view asked_text) {
  if (const HostWindow window = symbol_answer_window_) symbol_answers_.Post(window, 0, asked_text);
}

void Notifier::NotifyDisconnected(std::optional<uint32_t> forced_logoff_code) {
  const auto claim_report = [&] { return forced_logoff_code && !forced_logoff_reported_.exchange(true); };
  if (const HostWindow window = window_) {
    const bool forced = claim_report();
    window.Post(kNotificationMessage, kNotifyDisconnected, forced ? static_cast<intptr_t>(*forced_logoff_code) : 0);
    if (forced) ShowForcedLogoff(*forced_logoff_code);
  } else if (status_) {
    if (claim_report()) NotifyStatusText("Connection will be forced closed.");
    CallStatusObject([](EConnectStatus& status) { status.OnDisconnected(); });
  }
}

void Notifier::ShowForcedLogoff(uint32_t code) const {
  if (!no_forced_logoff_boxes_)
    ShowMessageBox("Forced Logoff", ForcedLogoffText(code), DialogStyle::kUrgentInformation);
}

}  // namespace velmora
