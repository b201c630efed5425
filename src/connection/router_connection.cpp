// The life of the threads and of the link. What is said over the link is in router_connection_messages.cpp.
#include "connection/router_connection.h"

#include <algorithm>

#include "connection/framed_socket.h"
#include "connection/network_loop.h"
#include "connection/thread_failures.h"
#include "platform/path.h"

namespace velmora {
namespace {

constexpr std::string_view kLogonLogName = "VelmoraClient.log";
constexpr Millis kLongestShutdown = 10'000;

// A handler that holds the connection lock for longer may well be waiting for the thread that wants it.
constexpr Millis kPatienceWithHandlers = 250;

}  // namespace

RouterConnection::RouterConnection(std::string host_folder)
    : host_folder_(std::move(host_folder)),
      host_address_(JoinPath(MachineLogFolder().value_or(host_folder_), kLogonLogName)),
      files_(host_folder_),
      transport_(std::make_unique<FramedSocket>()),
      dispatcher_(ring_, connection_lock_, shutting_down_,
                  {.on_message = [this](auto message) { HandleBaseMessage(message); },
                   .on_timer = [this] { PeriodicCheck(); },
                   .on_wake = [this] { OnWake(); }}) {}

RouterConnection::~RouterConnection() { ShutdownAndJoin(); }

bool RouterConnection::Start() {
  const std::lock_guard state(state_mutex_);
  if (running_) {
    restart_requested_ = shutting_down_;
    return true;
  }
  return LaunchThreads();
}

bool RouterConnection::StartWithServer(std::string_view name, uint16_t port) {
  SetServer(name, port);
  return Start();
}

LogonResult RouterConnection::ConnectAndWaitLogon(uint32_t timeout_ms) {
  const Deadline deadline = Deadline::After(timeout_ms);
  logon_.ExpectOutcome();
  const LogonResult result = Start() ? logon_.AwaitOutcome(deadline) : LogonResult::kServerClosed;
  if (result != LogonResult::kAccepted) Shutdown();
  return result;
}

bool RouterConnection::LaunchThreads() {
  JoinEndedThreads();
  if (!StartSockets() || !ring_.Allocate(std::max(ring_size_.load(), ReceiveRing::kSafeSize))) return false;
  auto network_body = EndingProcessOnFailure("network thread", [this] { RunNetworkThread(); });
  transport_->ResetCounters();
  disconnection_unreported_ = false;
  // Until both threads exist, this keeps the dispatch thread away from the hooks.
  shutting_down_ = true;
  if (!dispatcher_.Start()) return false;
  if (!network_thread_.Start(std::move(network_body))) {
    dispatcher_.Quit();
    return false;
  }
  threads_ended_.Reset();
  running_ = true;
  BeginRun();
  return true;
}

void RouterConnection::BeginRun() {
  dispatcher_.RestartTimer(tick_period_);
  logon_.ClearAsked();
  stop_signal_.Reset();
  restart_requested_ = false;
  shutting_down_ = false;
  dispatcher_.NotifyMessages();
}

void RouterConnection::RunNetworkThread() {
  {
    // Whoever launched this thread is done when the lock is free.
    const std::lock_guard state(state_mutex_);
  }
  do {
    NetworkLoop(*this).Run();
  } while (BeginRequestedRun());
}

// A Start() that came while the threads were still on their way out keeps them. Otherwise they end here.
bool RouterConnection::BeginRequestedRun() {
  const std::lock_guard lock(connection_lock_);
  FinishLink();
  const std::lock_guard state(state_mutex_);
  if (restart_requested_) {
    BeginRun();
    return true;
  }
  dispatcher_.Quit();
  running_ = false;
  threads_ended_.Set();
  return false;
}

void RouterConnection::Shutdown() {
  const Deadline deadline = Deadline::After(kLongestShutdown);
  SetStatus(ConnectionStatus::kShuttingDown);
  {
    const auto lock = TryLockForReport();
    RequestStop();
    if (lock) ReportDisconnection();
  }
  if (!IsOwnThread() && !connection_lock_.IsHeldByThisThread()) {
    if (running_) threads_ended_.WaitUntil(deadline);
    const std::lock_guard state(state_mutex_);
    JoinEndedThreads();
  }
  SetStatus(ConnectionStatus::kShutDown);
}

void RouterConnection::ShutdownAndJoin() {
  while (running_) Shutdown();
  const std::lock_guard state(state_mutex_);
  JoinEndedThreads();
}

void RouterConnection::RequestStop() {
  const std::lock_guard state(state_mutex_);
  restart_requested_ = false;
  if (shutting_down_.exchange(true) || !running_) return;
  disconnection_unreported_ = true;
  CloseLink();
  transport_->Interrupt();
  stop_signal_.Set();
  logon_.Conclude();
}

bool RouterConnection::IsOwnThread() const {
  const std::lock_guard state(state_mutex_);
  return running_ && (network_thread_.IsCurrent() || dispatcher_.IsCurrentThread());
}

void RouterConnection::JoinEndedThreads() {
  if (running_) return;
  network_thread_.Join();
  dispatcher_.Join();
}

void RouterConnection::Disconnect() {
  const auto lock = TryLockForReport();
  DropLink();
  if (lock) ReportDisconnection();
}

// False when the link was dropped while it was being made.
bool RouterConnection::MarkConnected() {
  const std::lock_guard state(state_mutex_);
  connected_ = !ring_.IsDiscarding();
  return connected_;
}

void RouterConnection::DropLink() {
  const std::lock_guard state(state_mutex_);
  disconnection_unreported_ = true;
  CloseLink();
}

void RouterConnection::CloseLink() {
  connected_ = false;
  ring_.Discard();
  transport_->Close(/*abortive=*/false);
}

// Holds nothing when the report has to be left to the network thread: inside a hook, or behind a handler that is stuck.
std::unique_lock<ConnectionLock> RouterConnection::TryLockForReport() {
  if (connection_lock_.IsHeldByThisThread() || !connection_lock_.TryLockFor(kPatienceWithHandlers)) return {};
  return {connection_lock_, std::adopt_lock};
}

void RouterConnection::ReportDisconnection() {
  if (!disconnection_unreported_.exchange(false)) return;
  logged_on_ = false;
  logons_awaiting_reply_ = 0;
  files_.ForgetRequests();
  OnDisconnected();
}

// On the network thread: leaves nothing of the last link behind.
void RouterConnection::FinishLink() {
  if (!ring_.IsDiscarding() && !transport_->IsOpen()) return;
  const std::lock_guard lock(connection_lock_);
  SurviveMemoryShortage([this] { ReportDisconnection(); });
  const std::lock_guard state(state_mutex_);
  CloseLink();
  if (!disconnection_unreported_) ring_.Clear();
}

void RouterConnection::RequestUserDisconnect() {
  server_.RequestSwitch(std::nullopt);
  transport_->Interrupt();
}

void RouterConnection::SwitchToServer(Endpoint server) {
  server_.RequestSwitch(server);
  transport_->Interrupt();
}

void RouterConnection::SetStatus(ConnectionStatus status, StatusDetails details) {
  if (ChangeStatus(status, /*even_if_unchanged=*/true)) AnnounceStatus(status, std::move(details));
}

// Threads that are on their way out have nothing more to say.
bool RouterConnection::ChangeStatus(ConnectionStatus status, bool even_if_unchanged) {
  const std::lock_guard state(state_mutex_);
  const bool tells_of_shutdown = status == ConnectionStatus::kShuttingDown || status == ConnectionStatus::kShutDown;
  if (shutting_down_ && !tells_of_shutdown) return false;
  return status_.exchange(status) != status || even_if_unchanged;
}

void RouterConnection::AnnounceStatus(ConnectionStatus status, StatusDetails details) {
  details.server_name = server_name();
  details.logon_result = logon_.result();
  OnStatusText(FormatStatusText(status, details));
}

std::string RouterConnection::FormatStatusText(ConnectionStatus status, const StatusDetails& details) const {
  return DescribeStatus(status, details);
}

void RouterConnection::PeriodicCheck() {
  server_.RefreshName();
  OnTimer();
}

}  // namespace velmora
