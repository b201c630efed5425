#include "connection/network_loop.h"

#include <algorithm>
#include <utility>

#include "connection/router_connection.h"
#include "connection/thread_failures.h"

namespace velmora {
namespace {

constexpr Millis kPauseWithoutServers = 5000;
constexpr Millis kPauseWithoutMemory = 5000;
constexpr uint32_t kPassesWithOneList = 3;

constexpr uint32_t kToleratedMissedPeriods = 2;
constexpr Millis kReportedSilence = 5000;
constexpr Millis kSilenceReportPeriod = 1000;

// A server says why it closes (a refusal, a forced log-off) just before it does. That must not be lost with the ring
// merely because the dispatch thread has not woken yet.
constexpr Millis kTimeForLastWords = 500;

// Every pause has a random part, so that the clients of a failed server do not all come back at once.
Millis PauseAfterSilence() { return 2000 + (Clock::Now() & 0xFFF); }

Millis PauseAfterReadFailure() { return 3000 + (Clock::Now() & 0xFFF); }

Millis PauseAfterPass(uint32_t earlier_failed_passes) {
  return std::max(2u, earlier_failed_passes) * (3000 + (Clock::Now() & 0x7FF));
}

}  // namespace

void NetworkLoop::Run() {
  while (!connection_.IsShuttingDown()) {
    if (!SurviveMemoryShortage([this] { Step(); })) {
      pause_ = Deadline::After(kPauseWithoutMemory);
      if (connection_.IsConnected()) connection_.DropLink();
    }
    connection_.FinishLink();
    if (const auto pause = std::exchange(pause_, std::nullopt)) connection_.stop_signal_.WaitUntil(*pause);
  }
}

void NetworkLoop::Step() {
  // A disconnection that came during the pause is over, and must not hit the new link.
  connection_.FinishLink();
  if (needs_candidates_ && !RefreshCandidates()) {
    pause_ = Deadline::After(kPauseWithoutServers);
    return;
  }
  const Endpoint server = connection_.server_.Choose(NextCandidate());
  connection_.SetStatus(ConnectionStatus::kConnecting);
  const SocketError error =
      connection_.transport_->Connect(server.address.ToString(), server.port, connection_.shutting_down_);
  if (connection_.IsShuttingDown()) return;
  if (error != SocketError::kNone) return OnAttemptFailed(error);
  BeginLink();
  ServeLink();
}

bool NetworkLoop::RefreshCandidates() {
  candidates_.clear();
  if (!connection_.GetServerList(candidates_) && connection_.server_name().empty()) return false;
  needs_candidates_ = false;
  return true;
}

// The position outlasts a link and a new list, so leaving a server leads on to the next.
std::optional<Endpoint> NetworkLoop::NextCandidate() {
  if (candidates_.empty()) return std::nullopt;
  if (next_candidate_ >= candidates_.size()) next_candidate_ = 0;
  return candidates_[next_candidate_++].endpoint();
}

void NetworkLoop::OnAttemptFailed(SocketError error) {
  if (next_candidate_ >= candidates_.size()) {
    pause_ = Deadline::After(PauseAfterPass(failed_passes_));
    needs_candidates_ = ++failed_passes_ >= kPassesWithOneList;
  }
  connection_.SetStatus(ConnectionStatus::kConnectFailed, {.error = error});
  if (!connection_.IsShuttingDown()) connection_.logon_.Conclude();
}

void NetworkLoop::BeginLink() {
  needs_candidates_ = true;
  failed_passes_ = 0;
  connection_.echo_meter_.Reset();
  connection_.dispatcher_.RestartTimer();
  RestartLinkTimers();
  connection_.SetStatus(ConnectionStatus::kConnected);
  if (!connection_.MarkConnected() || connection_.IsLogoffForced()) return;

  if (connection_.HasCredentials()) {
    connection_.SendLogon();
  } else if (connection_.logon_.MarkAsked()) {
    connection_.OnNeedLogon();
    // The time that the user took to answer is no silence of the server.
    if (Clock::Since(last_read_) >= kReportedSilence) RestartLinkTimers();
  }
}

void NetworkLoop::RestartLinkTimers() {
  NoteActivity();
  echo_.Restart(last_read_, kEchoPeriod);
  keep_alive_.Restart(last_read_, kKeepAlivePeriod);
}

void NetworkLoop::ServeLink() {
  TransportAdapter& transport = *connection_.transport_;
  while (connection_.IsConnected()) {
    const Millis now = Clock::Now();
    const Millis until_next_timer = std::min(silence_report_.Remaining(now), watchdog_.Remaining(now));
    const Readiness ready = transport.Wait(Deadline::After(until_next_timer));
    if (ready.write) transport.OnWriteComplete();
    if (ready.read) Read();
    if (connection_.IsConnected()) RunLinkTimers();
    if (connection_.server_.IsSwitchRequested()) DropLink(ConnectionStatus::kUserDisconnected, SocketError::kNone, 0);
  }
}

void NetworkLoop::Read() {
  const TcpSocket::Transfer read = connection_.transport_->Receive();
  if (read.error == SocketError::kWouldBlock) return;
  if (read.size == 0) {
    connection_.ring_.AwaitDrained(Deadline::After(kTimeForLastWords));
    return DropLink(ConnectionStatus::kDisconnected, read.error, PauseAfterReadFailure());
  }
  NoteActivity();
  if (connection_.status() != ConnectionStatus::kOk) connection_.SetStatus(ConnectionStatus::kOk);
  StoreMessages();
}

void NetworkLoop::NoteActivity() {
  last_read_ = Clock::Now();
  missed_periods_ = 0;
  watchdog_.Restart(last_read_, kWatchdogPeriod);
  silence_report_.Restart(last_read_, kSilenceReportPeriod);
}

void NetworkLoop::StoreMessages() {
  TransportAdapter& transport = *connection_.transport_;
  for (auto message = transport.NextMessage(); !message.empty(); message = transport.NextMessage()) {
    connection_.bytes_received_.fetch_add(static_cast<uint32_t>(message.size()), std::memory_order_relaxed);
    if (connection_.ring_.TryPush(message)) continue;
    connection_.dispatcher_.NotifyMessages();
    if (!connection_.ring_.Push(message)) return;
    // Waiting for a slow handler is no silence of the server.
    NoteActivity();
  }
  connection_.dispatcher_.NotifyMessages();
}

void NetworkLoop::RunLinkTimers() {
  const Millis now = Clock::Now();
  if (silence_report_.Check(now)) {
    silence_report_.Restart(now);
    const Millis silence = now - last_read_;
    if (silence >= kReportedSilence && connection_.IsLoggedOn()) {
      connection_.SetStatus(ConnectionStatus::kSilent, {.silent_ms = silence});
    }
  }
  if (keep_alive_.Check(now)) connection_.SendKeepAlive();
  if (echo_.Check(now)) connection_.SendLinkEcho();
  if (watchdog_.Check(now)) OnMissedPeriod();
}

void NetworkLoop::OnMissedPeriod() {
  if (++missed_periods_ > kToleratedMissedPeriods) {
    DropLink(ConnectionStatus::kTimedOut, SocketError::kNone, PauseAfterSilence());
  } else if (connection_.status() != ConnectionStatus::kLoggingOn) {
    connection_.SendLinkEcho();
  }
}

void NetworkLoop::DropLink(ConnectionStatus reason, SocketError error, Millis pause) {
  if (!connection_.IsConnected()) return;
  pause_ = Deadline::After(pause);
  connection_.SetStatus(reason, {.error = error});
  if (connection_.IsConnected()) connection_.DropLink();
}

}  // namespace velmora
