#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "connection/connection_lock.h"
#include "connection/connection_status.h"
#include "connection/credentials.h"
#include "connection/file_result.h"
#include "connection/host_name_cache.h"
#include "connection/logon_messages.h"
#include "connection/message_type.h"
#include "connection/server_entry.h"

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
  RouterConnection();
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
  bool IsRunning() const;
  // True from Shutdown() until the next start.
  bool IsShuttingDown() const;
  bool IsConnected() const;
  bool IsLoggedOn() const;
  ConnectionStatus status() const;
  ConnectionLock& connection_lock();

  // The server to use when GetServerList() offers none.
  void SetServer(std::string_view name, uint16_t port);
  // Leaves the current server for the next candidate.
  void RequestUserDisconnect();
  // Leaves the current server for this one, which gets one attempt.
  void SwitchToServer(Endpoint server);
  Endpoint server() const;
  std::string server_name() const;
  HostNameCache& host_names();

  // Stores the credentials for every later connection. False, with nothing changed, when one is too long.
  bool SetCredentials(std::string_view user, std::string_view password, bool hash);
  // Stores them as they stand, without making the next connection log on by itself. False when one is too long.
  bool StoreCredentials(const Credentials& credentials);
  Credentials credentials() const;
  // Whether the next connection logs on by itself.
  bool HasCredentials() const;

  // Logs on with the stored credentials.
  bool SendLogon();
  // Stores new ones first. The hash of an earlier logon may stand for the password.
  bool SendLogon(std::string_view user, std::string_view password);
  void SendLogoff();
  uint8_t logon_version() const;
  // The last reply: its result, text and account number.
  LogonReply logon_reply() const;
  const char* GetLogonResultString() const;

  // From now on no logon is sent or asked for. It cannot be undone. A code of 0 keeps the one that is there.
  void ForceLogoff(uint32_t code = 0);
  bool IsLogoffForced() const;
  uint32_t forced_logoff_code() const;

  // Sends a whole message, type byte first, whether logged on or not. False when the link is down or memory is short.
  // Sending never blocks on the network.
  bool SendFrame(std::span<const uint8_t> message);
  // The same, but only while logged on.
  bool SendRequest(std::span<const uint8_t> message);
  bool SendRequest(MessageType type, std::span<const uint8_t> body);

  // Builds a message in place. Unless it gives null, the send lock is held until the same thread calls Send().
  virtual uint8_t* AllocSend(uint32_t size);
  virtual bool Send();

  bool SendLinkEcho();
  void SendKeepAlive();
  bool IsBetterServerAvailable();
  int32_t echo_average() const;
  int32_t last_round_trip() const;
  bool IsFastLink() const;

  // The payload bytes received, and those of the entries that still wait for the dispatch thread.
  uint32_t bytes_received() const;
  uint32_t bytes_queued() const;
  virtual std::string GetStatsText() const;
  virtual void ResetCounters();
  // Takes effect at the next start. The ring is never smaller than the largest message needs.
  void SetRingSize(uint32_t size);

  // Where files arrive, ending in a separator.
  std::string GetHostFolder() const;
  // Asks for a file, telling the server about the copy at `local_path`. Only files asked for on the current link are
  // accepted. When the server answers that the copy is current, that copy becomes the file in the host folder.
  bool RequestFile(std::string_view name, const std::string& local_path, bool with_size);
  void SendFile(const std::string& path, std::string_view name);

  // The configured period of OnTimer(), with which every start begins. Setting it leaves the running timer alone.
  uint32_t tick_period() const;
  void SetTickPeriod(uint32_t period_ms);
  // Runs the timer from now with this period, leaving the configured one alone.
  void RestartTickTimer(uint32_t period_ms);
  // Has OnTimer() called at once.
  void RunTimerNow();
  // Inside OnTimer(): whether RunTimerNow() asked for this call.
  bool IsTimerForced() const;
  // Has OnWake() called.
  void RequestWake();

 protected:
  // Shuts down and waits for as long as the threads take. Not to be called inside a hook.
  void ShutdownAndJoin();

  void SetStatus(ConnectionStatus status, StatusDetails details = {});
  void SetLogonVersion(uint8_t version);
  void SetSendHashedPassword(bool hashed);

  // These hooks run on the dispatch thread, under the connection lock. A message is never empty, and is valid only
  // during the call. One that OnMessage() declines goes to the connection's own handlers of logon, echo and files.
  virtual bool OnMessage(std::span<const uint8_t> /*message*/) { return false; }
  virtual void OnLogonState(LogonResult /*result*/, uint32_t /*value*/) {}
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
  virtual Ipv4Address LogonLogAndHostIP();
};

}  // namespace velmora
