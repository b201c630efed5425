#include "connection/connection_status.h"

#include <string_view>
#include <utility>

#include "foundation/text.h"

namespace velmora {
namespace {

constexpr std::pair<SocketError, std::string_view> kErrorTexts[] = {
    {SocketError::kAddressNotAvailable, "No server at this address"},
    {SocketError::kNetworkDown, "Network Down"},
    {SocketError::kNetworkReset, "Network reset"},
    {SocketError::kConnectionAborted, "Connection Aborted"},
    {SocketError::kConnectionReset, "Connection Reset"},
    {SocketError::kNoBuffers, "No buffers"},
    {SocketError::kTimedOut, "Timed out"},
    {SocketError::kConnectionRefused, "Connection refused"},
    {SocketError::kHostDown, "Server down"},
    {SocketError::kHostUnreachable, "Server unreachable"},
};

std::string DescribeError(SocketError error) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == error) return std::string(text);
  }
  return Format("(%d)", error);
}

std::string FullText(ConnectionStatus status, const StatusDetails& details) {
  using enum ConnectionStatus;
  switch (status) {
    case kTimedOut:
      return Format("Connection to %s timed out!", details.server_name);
    case kConnecting:
      return Format("Connecting to %s", details.server_name);
    case kConnected:
      return Format("Connected to %s", details.server_name);
    case kConnectFailed:
      return Format("Connection to %s failed %s", details.server_name, DescribeError(details.error));
    case kDisconnected:
      return Format("Disconnected from %s %s", details.server_name, DescribeError(details.error));
    case kLoggedOn:
      return "Logged On.";
    case kLogonRefused:
      return DescribeLogonResult(details.logon_result);
    case kLoggingOn:
      return Format("Logging on to %s", details.server_name);
    case kShuttingDown:
      return "Shutting Down...";
    case kShutDown:
      return "Shut Down";
    case kOk:
      return "Connection OK.";
    case kSilent:
      return Format("%d sec since last update.", (details.silent_ms + 500) / 1000);
    case kBetterServerAvailable:
      return "A better connection is available.\n";
    case kUserDisconnected:
      return "User Disconnected\n";
    default:
      return "";
  }
}

}  // namespace

std::string DescribeStatus(ConnectionStatus status, const StatusDetails& details) {
  return FullText(status, details).substr(0, kLongestStatusText);
}

}  // namespace velmora
