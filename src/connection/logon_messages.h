#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/network.h"

namespace velmora {

// The host sees these numbers. A server may send others, which all count as refusals.
enum class LogonResult : int8_t {
  kAccepted = 1,
  kIncorrectPassword = 0,
  kAccountNotFound = -1,
  kTooManyConnections = -2,
  kServerClosed = -3,
  kUnsupportedVersion = -4,
  kTimedOut = -100,  // Never sent: no reply came.
};

// A constant text.
const char* DescribeLogonResult(LogonResult result);

struct LogonReply {
  LogonResult result = LogonResult::kIncorrectPassword;
  uint32_t value = 0;
  std::string text;  // At most 127 characters.
  uint32_t account_number = 0;
};

std::vector<uint8_t> BuildLogon(std::string_view user, std::string_view password, uint8_t version, Ipv4Address host);

std::optional<LogonReply> ParseLogonReply(std::span<const uint8_t> message);

}  // namespace velmora
