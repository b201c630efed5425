#pragma once

#include <cstdint>
#include <string>

#include "connection/logon_messages.h"
#include "platform/network.h"

namespace velmora {

// The host sees these numbers.
enum class ConnectionStatus : int32_t {
  kNeverStarted = 0,
  kTimedOut = 1,
  kConnecting = 2,
  kConnected = 3,
  kConnectFailed = 4,
  kDisconnected = 5,
  kLoggedOn = 6,
  kLogonRefused = 7,
  kLoggingOn = 8,
  kShuttingDown = 9,
  kShutDown = 10,
  kOk = 11,
  kSilent = 12,
  kBetterServerAvailable = 13,
  kUserDisconnected = 14,
};

// What the text of a status may mention.
struct StatusDetails {
  std::string server_name = {};
  SocketError error = SocketError::kNone;
  LogonResult logon_result = LogonResult::kIncorrectPassword;
  uint32_t silent_ms = 0;
};

inline constexpr size_t kLongestStatusText = 127;

std::string DescribeStatus(ConnectionStatus status, const StatusDetails& details);

}  // namespace velmora
