#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/network.h"

namespace velmora {

// Sends one datagram from a port of the system's choice, without blocking. `to` may be a broadcast address.
bool SendDatagram(Endpoint to, std::span<const uint8_t> bytes);

// Receives the datagrams that are sent or broadcast to one port. One thread receives; any other may interrupt it.
class UdpSocket {
 public:
  struct Datagram {
    Ipv4Address source;
    std::span<const uint8_t> bytes;  // Within the buffer given to Receive().
  };

  UdpSocket();
  ~UdpSocket();

  // Takes the port for this socket alone, giving up any that it held. Not while another thread uses the socket.
  [[nodiscard]] SocketError Bind(Endpoint local);
  void Close();

  // Waits for a datagram and cuts it to the buffer. Nothing when the socket is closed, broken or interrupted.
  std::optional<Datagram> Receive(std::span<uint8_t> buffer);

  // Ends the current Receive() and all later ones, until the next Bind().
  void Interrupt();

 private:
  struct Handles;

  // The system's part of Bind(), for an address that is admitted.
  SocketError BindAdmitted(Endpoint local);

  std::unique_ptr<Handles> handles_;
};

}  // namespace velmora
