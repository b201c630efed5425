#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "connection/connection_lock.h"
#include "connection/connection_status.h"
#include "connection/credentials.h"
#include "connection/current_server.h"
#include "connection/dispatcher.h"
#include "connection/echo.h"
#include "connection/file_receiver.h"
#include "connection/file_result.h"
#include "connection/host_address.h"
#include "connection/host_name_cache.h"
#include "connection/logon_state.h"
#include "connection/message_type.h"
#include "connection/receive_ring.h"
#include "connection/server_entry.h"
#include "connection/transport_adapter.h"
#include "platform/event.h"
#include "platform/process.h"
#include "platform/thread.h"

namespace velmora {

// The one TCP connection to a router. Its network thread chooses a server, connects, logs on, watches the link and
// reconnects; its dispatch thread hands the incoming messages to the derived class and runs the periodic timer.
//
// Any thread may call any operation, also from inside a hook, unless its comment says otherwise.
//
// Constructing starts nothing. The derived class's destructor must call ShutdownAndJoin() first. Where no thread may be
// waited for (while the library is being unloaded, or the process exits), an object that IsRunning() must be left
// alive instead of being destroyed.
class RouterConnection {
 public:
  explicit RouterConnection(std::string host_folder = HostFolder());
  virtual ~RouterConnection();

  // Starts the threads, unless they run already, and returns before any connection is made.
  bool Start();
  bool StartWithServer(std::string_view name, uint16_t port);

  // Starts, and waits for the first logon reply or failed attempt. Any result but kAccepted shuts down again.
  LogonResult ConnectAndWaitLogon(uint32_t timeout_ms);

  // Disconnects, and waits up to ten seconds for the threads to end. Inside a hook, or under the connection lock, it
  // does not wait: the threads end when the caller has let go.
  void Shutdown();

  // Drops the link and what is still queued; the network thread connects anew.
  void Disconnect();

  // True from Start() until both threads have ended.
  bool IsRunning() const { return running_; }
  // True from Shutdown() until the next start.
  bool IsShuttingDown() const { return shutting_down_; }
  // Whether the caller is the network or the dispatch thread.
  bool IsOwnThread() const;
  bool IsConnected() const { return connected_; }
  bool IsLoggedOn() const { return connected_ && logged_on_; }
  ConnectionStatus status() const { return status_; }
  ConnectionLock& connection_lock() { return connection_lock_; }

  // The server to use when GetServerList() offers none.
  void SetServer(std::string_view name, uint16_t port) { server_.SetByName(name, port); }
  // Leaves the current server for the next candidate.
  void RequestUserDisconnect();
  // Leaves the current server for this one, which gets one attempt.
  void SwitchToServer(Endpoint server);
  Endpoint server() const { return server_.endpoint(); }
  std::string server_name() const { return server_.name(); }
  HostNameCache& host_names() { return host_names_; }

  // Stores the credentials for every later connection. False, with nothing changed, when one is too long.
  bool SetCredentials(std::string_view user, std::string_view password, bool hash) {
    return logon_.SetCredentials(user, password, hash);
  }
  // Stores them as they stand, without making the next connection log on by itself. False when one is too long.
  bool StoreCredentials(const Credentials& credentials) { return logon_.Store(credentials); }
  Credentials credentials() const { return logon_.credentials(); }
  // Whether the next connection logs on by itself.
  bool HasCredentials() const { return logon_.HasCredentials(); }

  // Logs on with the stored credentials.
  bool SendLogon();
  // Stores new ones first; without a user, the stored one keeps its name. The hash of an earlier logon may stand for
  // the password.
  bool SendLogon(std::optional<std::string_view> user, std::string_view password);
  void SendLogoff();
  uint8_t logon_version() const { return logon_.version(); }
  // The last reply: its result, text and account number.
  LogonReply logon_reply() const { return logon_.reply(); }
  const char* GetLogonResultString() const { return DescribeLogonResult(logon_.result()); }

  // From now on no logon is sent or asked for. It cannot be undone. A code of 0 keeps the one that is there.
  void ForceLogoff(uint32_t code = 0) { logon_.ForceLogoff(code); }
  bool IsLogoffForced() const { return logon_.IsLogoffForced(); }
  uint32_t forced_logoff_code() const { return logon_.forced_logoff_code(); }

  // Sends a whole message, type byte first, whether logged on or not. False when the link is down or memory is short.
  // Sending never blocks on the network.
  bool SendFrame(std::span<const uint8_t> message);
  // The same, but only while logged on.
  bool SendRequest(std::span<const uint8_t> message);
  bool SendRequest(MessageType type, std::span<const uint8_t> body);

  // Builds a message in place. Unless it gives null, the send lock is held until the same thread calls Send().
  virtual uint8_t* AllocSend(uint32_t size) { return transport_->AllocSend(size); }
  virtual bool Send() { return transport_->Send(/*urgent=*/false, /*length=*/0); }

  bool SendLinkEcho();
  void SendKeepAlive();
  bool IsBetterServerAvailable();
  int32_t echo_average() const { return echo_meter_.average(); }
  int32_t last_round_trip() const { return echo_meter_.last_round_trip(); }
  bool IsFastLink() const { return echo_meter_.IsFastLink(); }

  // The payload bytes received, and those of the entries that still wait for the dispatch thread.
  uint32_t bytes_received() const { return bytes_received_; }
  uint32_t bytes_queued() const { return ring_.Fill(); }
  virtual std::string GetStatsText() const;
  virtual void ResetCounters();
  // Takes effect at the next start. The ring is never smaller than the largest message needs.
  void SetRingSize(uint32_t size) { ring_size_ = size; }

  // Where files arrive, ending in a separator.
  std::string GetHostFolder() const { return host_folder_; }
  // Asks for a file, telling the server about the copy at `local_path`. Only files asked for on the current link are
  // accepted. When the server answers that the copy is current, that copy becomes the file in the host folder.
  bool RequestFile(std::string_view name, const std::string& local_path, bool with_size);
  void SendFile(const std::string& path, std::string_view name);

  // The configured period of OnTimer(), with which every start begins. Setting it leaves the running timer alone.
  uint32_t tick_period() const { return tick_period_; }
  void SetTickPeriod(uint32_t period_ms) { tick_period_ = period_ms; }
  // Runs the timer from now with this period, leaving the configured one alone.
  void RestartTickTimer(uint32_t period_ms) { dispatcher_.RestartTimer(period_ms); }
  // Has OnTimer() called at once.
  void RunTimerNow() { dispatcher_.RunTimerNow(); }
  // Inside OnTimer(): whether RunTimerNow() asked for this call.
  bool IsTimerForced() const { return dispatcher_.IsTimerForced(); }
  // Has OnWake() called.
  void RequestWake() { dispatcher_.RequestWake(); }

 protected:
  // Shuts down and waits for as long as the threads take. Not to be called inside a hook.
  void ShutdownAndJoin();

  void SetStatus(ConnectionStatus status, StatusDetails details = {});
  void SetLogonVersion(uint8_t version) { logon_.SetVersion(version); }
  void SetSendHashedPassword(bool hashed) { logon_.SetSendHashed(hashed); }

  // These hooks run on the dispatch thread, under the connection lock. A message is never empty, and is valid only
  // during the call. One that OnMessage() declines goes to the connection's own handlers of logon, echo and files.
  virtual bool OnMessage(std::span<const uint8_t> /*message*/) { return false; }
  virtual void OnLogonState(LogonResult /*result*/, uint32_t /*value*/) {}
  // For each file message from the server: a chunk's sequence number, or one of the results of "file_result.h".
  virtual void OnFileReceived(std::string_view /*name*/, int32_t /*result*/) {}
  virtual void OnTimer() {}
  virtual void OnWake() {}

  // Under the connection lock, and never inside another hook that holds it. On the thread that called Disconnect() or
  // Shutdown() when that can have the lock, otherwise on the network thread. server() is still the one that was left.
  virtual void OnDisconnected() {}

  // On the network thread before each pass over the servers, and on the dispatch thread after a slow echo.
  virtual bool GetServerList(ServerList& /*candidates*/) { return false; }

  // On the network thread, when the link is up and there are no credentials. The answer is a call of SendLogon().
  virtual bool OnNeedLogon() { return false; }

  // On whichever thread changes the status. The text is valid only during the call.
  virtual std::string FormatStatusText(ConnectionStatus status, const StatusDetails& details) const;
  virtual void OnStatusText(const std::string& /*text*/) {}

  // On the thread that sends a logon; GetOwnVersion() only before the first.
  virtual void GetOwnVersion() {}
  virtual Ipv4Address LogonLogAndHostIP() { return host_address_.LogonLogAndHostIP(); }

 private:
  friend class NetworkLoop;

  bool LaunchThreads();
  void BeginRun();
  void RunNetworkThread();
  bool BeginRequestedRun();
  void RequestStop();
  void JoinEndedThreads();

  bool MarkConnected();
  void DropLink();
  void CloseLink();
  std::unique_lock<ConnectionLock> TryLockForReport();
  void ReportDisconnection();
  void FinishLink();

  bool ChangeStatus(ConnectionStatus status, bool even_if_unchanged);
  void AnnounceStatus(ConnectionStatus status, StatusDetails details);

  void PeriodicCheck();
  void HandleBaseMessage(std::span<const uint8_t> message);
  void HandleLogonReply(std::span<const uint8_t> message);
  // Whether a logon that has been sent has had no reply yet; if so, it now has one.
  bool TakeLogonReply();
  void HandleEchoReply(std::span<const uint8_t> message);
  void HandleFileRequest(std::span<const uint8_t> message);
  void HandleFileData(std::span<const uint8_t> message);

  const std::string host_folder_;
  ConnectionLock connection_lock_;

  // Guards changes of the flags below it, and the thread objects. No hook is called under it.
  mutable std::mutex state_mutex_;
  std::atomic<bool> running_{false};
  std::atomic<bool> shutting_down_{false};
  bool restart_requested_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<bool> disconnection_unreported_{false};
  std::atomic<ConnectionStatus> status_{ConnectionStatus::kNeverStarted};
  Event stop_signal_{Event::Kind::kManualReset};
  Event threads_ended_{Event::Kind::kManualReset};

  std::atomic<bool> logged_on_{false};  // Changed under the connection lock.
  // The server answers each logon once; the connection takes the answers that were due with it.
  std::atomic<uint32_t> logons_awaiting_reply_{0};
  std::atomic<bool> version_known_{false};
  std::atomic<uint32_t> bytes_received_{0};
  std::atomic<uint32_t> ring_size_{500'000};
  std::atomic<uint32_t> tick_period_{60'000};

  HostNameCache host_names_;
  CurrentServer server_{host_names_};
  LogonState logon_;
  HostAddress host_address_;
  EchoMeter echo_meter_;
  FileReceiver files_;
  const std::unique_ptr<TransportAdapter> transport_;
  ReceiveRing ring_;
  Dispatcher dispatcher_;
  Thread network_thread_;
};

}  // namespace velmora
