#include "connection/logon_state.h"

#include "platform/event.h"

namespace velmora {
namespace {

bool Fits(std::string_view credential) { return credential.size() <= kLongestCredential; }

std::optional<Credentials> WithHash(std::string_view user, std::string_view password) {
  auto hash = HashLogonPassword(user, password);
  if (!hash) return std::nullopt;
  return Credentials{std::string(user), std::string(password), std::move(*hash)};
}

}  // namespace

bool LogonState::SetCredentials(std::string_view user, std::string_view password, bool hash) {
  const auto wanted = hash ? WithHash(user, password)
                           : Credentials{std::string(user), std::string(password), credentials().hashed_password};
  if (!wanted || !Store(*wanted)) return false;
  if (hash) send_hashed_ = true;
  has_credentials_ = true;
  return true;
}

bool LogonState::Store(const Credentials& credentials) {
  if (!Fits(credentials.user) || !Fits(credentials.password) || !Fits(credentials.hashed_password)) return false;
  const std::lock_guard lock(mutex_);
  credentials_ = credentials;
  return true;
}

bool LogonState::Replace(std::optional<std::string_view> user, std::string_view password) {
  std::optional<Credentials> wanted = credentials();
  if (user) wanted->user = *user;
  if (password != wanted->hashed_password) wanted = WithHash(std::string(wanted->user), password);
  return wanted && Store(*wanted);
}

Credentials LogonState::credentials() const {
  const std::lock_guard lock(mutex_);
  return credentials_;
}

std::vector<uint8_t> LogonState::BuildMessage(Ipv4Address host) const {
  const std::lock_guard lock(mutex_);
  const std::string& password = send_hashed_ ? credentials_.hashed_password : credentials_.password;
  return BuildLogon(credentials_.user, password, version_, host);
}

void LogonState::SetReply(const LogonReply& reply) {
  const std::lock_guard lock(mutex_);
  reply_ = reply;
  has_credentials_ = reply.result == LogonResult::kAccepted;
}

LogonReply LogonState::reply() const {
  const std::lock_guard lock(mutex_);
  return reply_;
}

LogonResult LogonState::result() const {
  const std::lock_guard lock(mutex_);
  return reply_.result;
}

void LogonState::ExpectOutcome() {
  const std::lock_guard lock(mutex_);
  reply_.result = LogonResult::kServerClosed;
  outcome_.reset();
}

void LogonState::Conclude() {
  const std::lock_guard lock(mutex_);
  if (!outcome_) outcome_ = reply_.result;
  concluded_.notify_all();
}

LogonResult LogonState::AwaitOutcome(Deadline deadline) {
  std::unique_lock lock(mutex_);
  if (!AwaitCondition(concluded_, lock, deadline, [this] { return outcome_.has_value(); })) {
    return LogonResult::kTimedOut;
  }
  return *outcome_;
}

void LogonState::ForceLogoff(uint32_t code) {
  if (code != 0) forced_logoff_code_ = code;
  logoff_forced_ = true;
}

}  // namespace velmora
