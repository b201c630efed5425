#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace velmora {

// The server takes no longer symbol or command: with its terminator, its length must fit one byte.
inline constexpr size_t kLongestShortText = 254;

// What the client's tables and request builders need of the connection. Any thread may call it; no operation takes
// the lock that the dispatch thread holds.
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

  // The pause after a request and the wait for a reply go through these, so that the caller does not keep the
  // operators from their messages meanwhile. See OperatorPort::Pause and OperatorPort::Wait.
  virtual void PauseAfterRequest(uint32_t ms) = 0;
  virtual void WaitForReply(const std::function<void()>& wait) = 0;
};

}  // namespace velmora
