#pragma once

#include <atomic>
#include <functional>

#include "options.h"
#include "velmora/econnect_status.h"
#include "wake_up.h"

namespace watch {

// The connection to the network, from Connect to Shutdown. Status texts go to standard error.
class Session final : private velmora::EConnectStatus {
 public:
  explicit Session(const Options& options) : options_(options) {}
  ~Session();

  // Returns at "Ready.", or throws std::runtime_error. Calls `each_glance` while it waits, which may throw to give up.
  void Open(const std::function<void()>& each_glance);

 private:
  enum class Outcome { kOpen, kReady, kRefused, kUnreachable };

  void AddServer();
  void Conclude(Outcome outcome);

  void OnNeedLogon(char* user, char* password) override;
  void OnLogonResult(signed char result) override;
  void OnDisconnected() override {}
  void OnReady() override { Conclude(Outcome::kReady); }
  void OnStatusText(const char* text) override;

  const Options& options_;
  std::atomic<Outcome> outcome_ = Outcome::kOpen;
  WakeUp concluded_;
};

}  // namespace watch
