#pragma once

#include "client/server_link.h"
#include "client/servers/credential_holder.h"

namespace velmora {

class ClientCore;

// Shows the connection to the client's tables through the two narrow interfaces that they know.
class ConnectionAdapter final : public ServerLink, public CredentialHolder {
 public:
  explicit ConnectionAdapter(ClientCore& client) : client_(client) {}

  bool IsLoggedOn() const override;
  bool SendToServer(std::span<const uint8_t> message) override;
  uint32_t LastRoundTrip() const override;
  bool MayWaitForReply() const override;
  void PauseAfterRequest(uint32_t ms) override;
  void WaitForReply(const std::function<void()>& wait) override;

  StoredCredentials CurrentCredentials() const override;
  void OfferCredentials(const StoredCredentials& credentials) override;

 private:
  ClientCore& client_;
};

}  // namespace velmora
