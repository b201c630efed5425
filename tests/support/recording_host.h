#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "velmora/econnect_status.h"

namespace velmora {

// Things that happen on other threads, each as a line of text.
class EventLog {
 public:
  void Add(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    events_.clear();
  }

  std::vector<std::string> All() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  // Those that are among `wanted`, in the order in which they happened.
  std::vector<std::string> Only(const std::vector<std::string>& wanted) const {
    auto events = All();
    std::erase_if(events, [&](const std::string& event) { return std::ranges::count(wanted, event) == 0; });
    return events;
  }
  size_t Count(const std::string& event) const { return Only({event}).size(); }

  [[nodiscard]] bool Await(const std::string& event, size_t times = 1) const {
    return Eventually([&] { return Count(event) >= times; });
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// A status object that logs "<need logon>", "<logon 1>", "<disconnected>", "<ready>" and every status text.
class RecordedStatus final : public EConnectStatus, public EventLog {
 public:
  std::function<void(char* user, char* password)> on_need_logon;
  std::function<void(const char* text)> on_status_text;

  void OnNeedLogon(char* user, char* password) override {
    if (on_need_logon) on_need_logon(user, password);
    Add("<need logon>");
  }
  void OnLogonResult(signed char result) override { Add("<logon " + std::to_string(result) + ">"); }
  void OnDisconnected() override { Add("<disconnected>"); }
  void OnReady() override { Add("<ready>"); }
  void OnStatusText(const char* text) override {
    if (on_status_text) on_status_text(text);
    Add(text);
  }
};

}  // namespace velmora
