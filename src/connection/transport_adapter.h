#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/clock.h"
#include "platform/tcp_socket.h"

namespace velmora {

// How the connection reaches its router: whole messages in both directions. One thread, the reader, connects, waits and
// receives; everything else may be called on any thread.
class TransportAdapter {
 public:
  virtual ~TransportAdapter() = default;

  // `host` is a dotted address or a name, and may bring a port of its own behind a colon. To give the attempt up,
  // another thread sets `cancelled` and calls Interrupt().
  [[nodiscard]] virtual SocketError Connect(std::string_view host, uint16_t port,
                                            const std::atomic<bool>& cancelled) = 0;
  // Drops what has not been sent. An abortive close resets the connection.
  virtual void Close(bool abortive) = 0;
  // Ends both directions, but keeps the socket.
  virtual void ShutDown() = 0;
  virtual bool IsOpen() const = 0;

  // Room for a message, or null. Unless it is null, the send lock is held until the same thread calls Send().
  virtual uint8_t* AllocSend(uint32_t size) = 0;
  // Sends the reserved message, shortened to `length` unless that is 0, or queues it behind the write in flight. False
  // when a write failed.
  virtual bool Send(bool urgent, uint32_t length) = 0;
  // Goes on writing, after Wait() has said that it can.
  virtual bool OnWriteComplete() = 0;
  virtual bool IsWriteInFlight() const = 0;
  virtual size_t pending_capacity() const = 0;

  // Waits until there is something to receive, or a write can go on. May return early, with neither.
  virtual Readiness Wait(Deadline deadline) = 0;
  virtual void Interrupt() = 0;

  // Reads what has arrived. NextMessage() must have handed out everything from before.
  [[nodiscard]] virtual TcpSocket::Transfer Receive() = 0;
  // The next complete message, valid until the next read, or an empty span.
  virtual std::span<const uint8_t> NextMessage() = 0;
  // The next message in a buffer of its own. Unless it is empty, the receive lock is held until ReleaseReceive(), and
  // nothing may be sent meanwhile.
  virtual std::span<const uint8_t> ReceiveAlloc() = 0;
  virtual void ReleaseReceive() = 0;

  // Both count the length fields too.
  virtual uint32_t bytes_received() const = 0;
  virtual uint32_t bytes_sent() const = 0;
  virtual void ResetCounters() = 0;
};

}  // namespace velmora
