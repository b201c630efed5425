#pragma once

#include <cstddef>

namespace velmora {

// Results of a logon.
inline constexpr signed char kLogonSuccessful = 1;
inline constexpr signed char kLogonIncorrectPassword = 0;
inline constexpr signed char kLogonAccountNotFound = -1;
inline constexpr signed char kLogonTooManyConnections = -2;
inline constexpr signed char kLogonServerClosed = -3;  // Also: no server could be reached.
inline constexpr signed char kLogonUnsupportedVersion = -4;
inline constexpr signed char kLogonTimedOut = -100;  // Only from the VelmoraClient::Connect that waits.

// The size of a buffer for a user name or a password, with the terminator.
inline constexpr size_t kCredentialBufferSize = 64;

// Hears how the connection is doing. The host implements and owns it, hands it to VelmoraClient::Connect and keeps it
// alive until Disconnect or Shutdown has returned. While a notification window is set, the window is told instead.
//
// Calls come on the library's network and dispatch threads, possibly on both at once, and on the thread that calls
// Disconnect, Shutdown or SendLogon. No data flows while one of them lasts, so return quickly. An exception
// that leaves one is dropped.
class EConnectStatus {
 public:
  // A server is connected and credentials are needed. Both buffers have kCredentialBufferSize bytes and hold what the
  // library remembers. Write new credentials into them to log on with those, or call VelmoraClient::SendLogon, now or
  // later.
  virtual void OnNeedLogon(char* user, char* password) = 0;

  // The server has answered a logon with one of the kLogon... results.
  virtual void OnLogonResult(signed char result) = 0;

  // The connection dropped. Unless the host asked for that, the library reconnects by itself and renews every request.
  virtual void OnDisconnected() = 0;

  // The reference files are in step with the server: record sets may be created. Comes again after each reconnection.
  virtual void OnReady() = 0;

  // A text for the status bar, valid during the call.
  virtual void OnStatusText(const char* text) = 0;

 protected:
  ~EConnectStatus() = default;
};

}  // namespace velmora
