#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "connection/discovery_datagrams.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "platform/udp_socket.h"

namespace velmora {

class SRServerList;

// Server discovery on one of this machine's addresses. The sender thread greets servers and broadcasts notices; the
// receiver thread answers hellos and tells the owner what it hears. The Queue operations are for any thread.
class SRSocket {
 public:
  // `index` is the position of `local_address` among LocalAddresses().
  SRSocket(SRServerList& owner, Ipv4Address local_address, uint16_t port, uint32_t instance_id, uint16_t index);
  // Sends the notices that are still queued, and waits for both threads.
  ~SRSocket();

  [[nodiscard]] bool Start();

  void QueueHello(Ipv4Address address);
  void QueueNotice(const ServerEntry& server, bool present);

 private:
  // The sender thread; Open() also before it exists.
  void RunSender();
  void SendQueuedNotices();
  void SendQueuedHellos();
  void GreetKnownServers();
  void SendHello(Ipv4Address address) const;
  void CheckLocalAddress();
  bool Open();
  void StopReceiver();

  // The receiver thread.
  void RunReceiver();
  void OnDatagram(const UdpSocket::Datagram& datagram);
  void OnHello(const Hello& hello, Ipv4Address source) const;
  void OnServerReport(const ServerReport& report);

  SRServerList& owner_;
  const uint16_t port_;
  const uint32_t instance_id_;
  const uint16_t index_;

  // Changed only while there is no receiver thread.
  Ipv4Address local_address_;
  uint16_t bound_port_ = 0;
  UdpSocket socket_;
  std::vector<uint8_t> receive_buffer_;

  std::atomic<bool> receiving_{false};
  std::atomic<Millis> last_heard_;

  std::mutex queue_mutex_;
  std::deque<Ipv4Address> hellos_;
  std::vector<ServerReport> notices_;

  Event wake_;
  Event stop_{Event::Kind::kManualReset};
  Thread receiver_;
  Thread sender_;
};

}  // namespace velmora
