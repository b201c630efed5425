#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "connection/connection_status.h"
#include "connection/periodic_timer.h"
#include "connection/server_entry.h"
#include "platform/clock.h"

namespace velmora {

class RouterConnection;

// What the network thread does from one start to the next shutdown: it tries the candidates in turn, backs off when
// all have failed, and reads and watches the link that it gets.
class NetworkLoop {
 public:
  static constexpr Millis kWatchdogPeriod = 30'000;
  static constexpr Millis kEchoPeriod = 60'000;
  static constexpr Millis kKeepAlivePeriod = 600'000;

  explicit NetworkLoop(RouterConnection& connection) : connection_(connection) {}

  // Returns once the connection is shutting down.
  void Run();

 private:
  void Step();
  bool RefreshCandidates();
  std::optional<Endpoint> NextCandidate();
  void OnAttemptFailed(SocketError error);

  void BeginLink();
  void RestartLinkTimers();
  void ServeLink();
  void Read();
  void NoteActivity();
  void StoreMessages();
  void RunLinkTimers();
  void OnMissedPeriod();
  void DropLink(ConnectionStatus reason, SocketError error, Millis pause);

  RouterConnection& connection_;

  ServerList candidates_;
  size_t next_candidate_ = 0;
  bool needs_candidates_ = true;
  uint32_t failed_passes_ = 0;
  std::optional<Deadline> pause_;

  PeriodicTimer watchdog_;
  PeriodicTimer echo_;
  PeriodicTimer keep_alive_;
  PeriodicTimer silence_report_;
  Millis last_read_ = 0;
  uint32_t missed_periods_ = 0;
};

}  // namespace velmora
