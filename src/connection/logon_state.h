#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "connection/credentials.h"
#include "connection/logon_messages.h"
#include "platform/clock.h"

namespace velmora {

// Who logs on, and what the server has said to it. Any thread may call. An operation that takes credentials refuses
// those that are too long, and then changes nothing.
class LogonState {
 public:
  [[nodiscard]] bool SetCredentials(std::string_view user, std::string_view password, bool hash);
  [[nodiscard]] bool Store(const Credentials& credentials);
  // Without a user, the stored one keeps its name. A password that equals the stored hash leaves both the password and
  // the hash as they are.
  [[nodiscard]] bool Replace(std::optional<std::string_view> user, std::string_view password);
  Credentials credentials() const;
  bool HasCredentials() const { return has_credentials_; }

  // True when the host has not been asked for credentials yet, or has answered since.
  [[nodiscard]] bool MarkAsked() { return !asked_.exchange(true); }
  void ClearAsked() { asked_ = false; }

  void SetSendHashed(bool hashed) { send_hashed_ = hashed; }
  void SetVersion(uint8_t version) { version_ = version; }
  uint8_t version() const { return version_; }
  std::vector<uint8_t> BuildMessage(Ipv4Address host) const;

  // A refusal keeps the credentials from being sent again.
  void SetReply(const LogonReply& reply);
  LogonReply reply() const;
  LogonResult result() const;

  // For one waiter, which hears of the first conclusion after ExpectOutcome(). Until a reply is set, that is
  // kServerClosed.
  void ExpectOutcome();
  void Conclude();
  LogonResult AwaitOutcome(Deadline deadline);

  void ForceLogoff(uint32_t code);
  bool IsLogoffForced() const { return logoff_forced_; }
  uint32_t forced_logoff_code() const { return forced_logoff_code_; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable concluded_;
  Credentials credentials_;
  LogonReply reply_;
  std::optional<LogonResult> outcome_;

  std::atomic<bool> has_credentials_{false};
  std::atomic<bool> asked_{false};
  std::atomic<bool> send_hashed_{false};
  std::atomic<uint8_t> version_{2};
  std::atomic<bool> logoff_forced_{false};
  std::atomic<uint32_t> forced_logoff_code_{0};
};

}  // namespace velmora
