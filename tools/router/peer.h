#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/tcp_socket.h"

namespace velmora::router {

using Message = std::vector<uint8_t>;

// The message behind its length.
std::vector<uint8_t> Frame(std::span<const uint8_t> message);

// The router's end of one client's connection. One thread receives; any thread may send. All waits are in real time,
// whatever clock the library runs on. Destroying it closes the connection.
class Peer {
 public:
  explicit Peer(TcpSocket socket) : socket_(std::move(socket)) {}

  // Nothing when the time is up or the client has gone.
  std::optional<Message> Receive(std::chrono::milliseconds timeout);
  // Whether Receive() has met the end of the connection.
  bool HasEnded() const { return ended_; }

  // Both wait until all is sent. False when the client has gone, or reads nothing for a long time.
  bool Send(std::span<const uint8_t> message) { return SendBytes(Frame(message)); }
  bool SendBytes(std::span<const uint8_t> bytes);

  // Closes abortively. Nothing but the destructor may follow.
  void Reset() { socket_.Close(/*abortive=*/true); }

 private:
  std::optional<Message> TakeMessage();
  void ReadAvailable();

  TcpSocket socket_;
  std::mutex send_mutex_;
  std::vector<uint8_t> received_;
  bool ended_ = false;
};

}  // namespace velmora::router
