#include "client/connection_adapter.h"

#include <algorithm>

#include "client/client_core.h"
#include "platform/clock.h"

namespace velmora {

bool ConnectionAdapter::IsLoggedOn() const { return client_.IsLoggedOn(); }

bool ConnectionAdapter::SendToServer(std::span<const uint8_t> message) { return client_.SendFrame(message); }

uint32_t ConnectionAdapter::LastRoundTrip() const {
  return static_cast<uint32_t>(std::max(client_.last_round_trip(), 0));
}

bool ConnectionAdapter::MayWaitForReply() const {
  return !client_.IsOwnThread() && !client_.connection_lock().IsHeldByThisThread();
}

void ConnectionAdapter::PauseAfterRequest(uint32_t ms) {
  OperatorPort* operators = client_.operators();
  operators ? operators->Pause(ms) : Clock::Sleep(ms);
}

void ConnectionAdapter::WaitForReply(const std::function<void()>& wait) {
  OperatorPort* operators = client_.operators();
  operators ? operators->Wait(wait) : wait();
}

StoredCredentials ConnectionAdapter::CurrentCredentials() const {
  const Credentials current = client_.credentials();
  return {current.user, current.hashed_password};
}

void ConnectionAdapter::OfferCredentials(const StoredCredentials& credentials) {
  if (client_.HasCredentials() || client_.credentials() != Credentials{}) return;
  client_.StoreCredentials({credentials.user, credentials.hashed_password, credentials.hashed_password});
}

}  // namespace velmora
