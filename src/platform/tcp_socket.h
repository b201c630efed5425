// Non-blocking TCP. Time-outs in milliseconds run on the system's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/network.h"

namespace velmora {

// What can be done without blocking. A socket that has failed or was closed by its peer counts as ready, so that the
// next call finds out.
struct Readiness {
  bool read = false;
  bool write = false;
};

// One thread may send while another receives, but none may be inside a call when the socket is closed or moved.
class TcpSocket {
 public:
  // kWouldBlock is the error when nothing could be moved yet. A Receive() of no bytes without an error means that the
  // peer has closed.
  struct Transfer {
    size_t size = 0;
    SocketError error = SocketError::kNone;
  };

  TcpSocket();
  TcpSocket(TcpSocket&&) noexcept;
  TcpSocket& operator=(TcpSocket&&) noexcept;
  ~TcpSocket();

  bool IsOpen() const { return handles_ != nullptr; }

  // Once the socket is ready for writing, ConnectResult() tells how the attempt ended.
  [[nodiscard]] SocketError BeginConnect(Endpoint server);
  [[nodiscard]] SocketError ConnectResult() const;

  // The rest is for an open socket only.
  Transfer Receive(std::span<uint8_t> buffer);
  Transfer Send(std::span<const uint8_t> bytes);
  Readiness Poll(Readiness wanted, uint32_t timeout_ms) const;
  void RaiseReceiveBuffer(int32_t minimum_size);
  // Ends both directions.
  void ShutDown();
  // An abortive close resets the connection.
  void Close(bool abortive = false);

 private:
  friend class SocketWaiter;
  friend class TcpListener;
  struct Handles;

  // The system's parts, for an address that is admitted. StartListening() gives the port that it took.
  SocketError StartConnecting(Endpoint server);
  SocketError StartListening(Endpoint local, uint16_t& port);
  // Closed when the system gave nothing.
  TcpSocket TakeIncoming();

  std::unique_ptr<Handles> handles_;
};

// Lets one thread wait for a socket in a way that any other thread can interrupt.
class SocketWaiter {
 public:
  SocketWaiter();
  ~SocketWaiter();

  // False when the system had no resources for it.
  bool IsUsable() const;

  // May return early, with nothing ready.
  Readiness Wait(const TcpSocket& socket, Readiness wanted, uint32_t timeout_ms);
  // Ends the wait that is under way, or else the next one.
  void Interrupt();

 private:
  struct Signal;

  std::unique_ptr<Signal> signal_;
};

class TcpListener {
 public:
  // Port 0 takes a free one.
  [[nodiscard]] SocketError Listen(Endpoint local);
  Endpoint local() const { return local_; }

  std::optional<TcpSocket> Accept(uint32_t timeout_ms);

 private:
  TcpSocket socket_;
  Endpoint local_;
};

}  // namespace velmora
