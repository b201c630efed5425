#pragma once

#include <cstdint>

namespace velmora {

// The first byte of every message. A reply has the type of its request.
enum class MessageType : uint8_t {
  kLogon = 0,
  kLogoff = 1,  // From the server: a forced log-off.
  kEcho = 2,    // The link echo and the keep-alive.
  kServerTime = 3,
  kHistory = 4,
  kTick = 5,  // Means nothing on the wire; operators get their real-time ticks under this type.
  kSymbolIds = 6,
  kFileRequest = 7,
  kFileData = 8,
  kTopList = 9,
  kSnapshot = 10,
  kUnsubscribe = 11,
  kServerList = 19,
  kPermissions = 22,
  kSubscriberRecord = 27,
  kSecondSubscriberRecord = 28,
  kCompactTrade = 30,
  kSymbolList = 34,
  kDelayedFullRecord = 39,
  kFullRecord = 40,
  kDelayedDeltaRecord = 41,
  kDeltaRecord = 42,
  kLevelII = 43,
  kLevelIIFullRecord = 44,
  kLevelIIDeltaRecord = 45,
  kRecordCheck = 47,
  kText = 50,  // From the server: a text for the user. To it: a command.
  kTopic = 100,
};

constexpr uint8_t ToByte(MessageType type) { return static_cast<uint8_t>(type); }

}  // namespace velmora
