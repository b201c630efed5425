#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// What the client's tables and request builders need of the connection. Any thread may call it; no operation waits
// for the dispatch thread.
class ServerLink {
 public:
  virtual ~ServerLink() = default;

  virtual bool IsLoggedOn() const = 0;

  // Sends one whole message, type byte first, logged on or not. False when there is no connection or no room for it.
  virtual bool SendToServer(std::span<const uint8_t> message) = 0;

  // The last measured echo round trip in ms.
  virtual uint32_t LastRoundTrip() const = 0;

  // False on the threads that bring the replies in, where waiting for one would be in vain.
  virtual bool MayWaitForReply() const = 0;
};

}  // namespace velmora
