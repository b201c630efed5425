#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "client/realtime/realtime_feed.h"
#include "client/routing/message_counters.h"
#include "connection/periodic_timer.h"

namespace velmora {

class ClientCore;
struct OperatorReply;

// Counts every incoming message and hands it to the table or the operator that it is meant for. A malformed message is
// dropped. Route() belongs to the dispatch thread; any thread may call the rest.
class MessageRouter {
 public:
  // A slow answer to the time echo makes `save_timer` due, whose work includes the next echo.
  MessageRouter(ClientCore& client, PeriodicTimer& save_timer);

  // False leaves the message to the connection's own handlers. The client must have been started.
  bool Route(std::span<const uint8_t> message);

  // On: the next echo reply makes the session ready.
  void SetReadyOnNextEcho(bool on) { ready_on_next_echo_ = on; }

  MessageCounters& counters() { return counters_; }

 private:
  using Message = std::span<const uint8_t>;

  void OnForcedLogoff(Message message);
  void OnEchoReply();
  void OnServerTime(Message message);
  void OnSymbolIds(Message message);
  void OnServerList(Message message);
  void OnPermissions(Message message);
  void OnTopListReply(Message message);
  void OnSnapshotReply(Message message);
  void OnLevelIIReply(Message message);

  // False when there is no such operator, or it awaits no such reply.
  bool Deliver(const std::optional<OperatorReply>& reply, Message message);
  OperatorPort& operators() const;

  ClientCore& client_;
  PeriodicTimer& save_timer_;
  MessageCounters counters_;
  RealtimeFeed feed_;
  std::atomic<bool> ready_on_next_echo_ = false;
};

}  // namespace velmora
