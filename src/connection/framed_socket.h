#pragma once

#include <atomic>
#include <mutex>

#include "connection/frame_reader.h"
#include "connection/send_queue.h"
#include "connection/transport_adapter.h"
#include "foundation/memory.h"

namespace velmora {

// The transport over TCP. A sender writes at once what the socket will take; the reader writes the rest when it can.
// Where both locks are needed, the send lock is taken first.
class FramedSocket final : public TransportAdapter {
 public:
  SocketError Connect(std::string_view host, uint16_t port, const std::atomic<bool>& cancelled) override;
  // Adopts a socket that is connected already. For the reader only.
  [[nodiscard]] bool Attach(TcpSocket socket);
  void Close(bool abortive) override;
  void ShutDown() override;
  bool IsOpen() const override { return open_; }

  uint8_t* AllocSend(uint32_t size) override;
  bool Send(bool urgent, uint32_t length) override;
  bool OnWriteComplete() override;
  bool IsWriteInFlight() const override;
  size_t pending_capacity() const override;

  Readiness Wait(Deadline deadline) override;
  void Interrupt() override { waiter_.Interrupt(); }

  TcpSocket::Transfer Receive() override;
  std::span<const uint8_t> NextMessage() override { return incoming_.NextMessage(); }
  std::span<const uint8_t> ReceiveAlloc() override;
  void ReleaseReceive() override;
  // Fills `out` with the next bytes, regardless of frames, and gives up after `tries` silent seconds. Returns the
  // number received, or 0 when the connection has ended. For the reader only.
  size_t RecvExact(std::span<uint8_t> out, int16_t tries);

  uint32_t bytes_received() const override { return bytes_received_; }
  uint32_t bytes_sent() const override { return bytes_sent_; }
  void ResetCounters() override { bytes_received_ = bytes_sent_ = 0; }

 private:
  SocketError AwaitConnection(const TcpSocket& socket, const std::atomic<bool>& cancelled);
  bool WriteQueued();

  mutable std::mutex send_mutex_;
  std::mutex receive_mutex_;
  TcpSocket socket_;  // Used under either lock, changed under both.
  std::atomic<bool> open_{false};
  SocketWaiter waiter_;

  SendQueue outgoing_;
  FrameReader incoming_;
  EVector<uint8_t> held_message_;

  std::atomic<uint32_t> bytes_received_{0};
  std::atomic<uint32_t> bytes_sent_{0};
};

}  // namespace velmora
