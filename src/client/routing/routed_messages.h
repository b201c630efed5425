#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "client/op_tag.h"
#include "client/realtime/subscription_kind.h"
#include "platform/dialogs.h"

// What routing needs to know of a message. Each parser takes it whole, type byte first, and gives nothing when it is
// malformed.

namespace velmora {

// The header of a reply to one operator's request.
struct OperatorReply {
  struct Stream {
    uint32_t server_id;
    SubscriptionKind kind;
  };

  OpTag tag;
  // What the operator follows from now on, if it accepts the reply.
  std::optional<Stream> stream;
};

std::optional<OperatorReply> ParseHistoryReply(std::span<const uint8_t> message);
std::optional<OperatorReply> ParseSnapshotReply(std::span<const uint8_t> message);
std::optional<OperatorReply> ParseSymbolListReply(std::span<const uint8_t> message);
// A book comes with a stream, a list of participants' names without.
std::optional<OperatorReply> ParseLevelIIReply(std::span<const uint8_t> message);

// Whether the message ends inside the fields that every message of its type carries before any that it may leave out:
// the header of a reply or a record, the whole of a time or a compact trade. The server never sends such a message,
// so it was spoiled on its way.
bool EndsInsideItsHeader(std::span<const uint8_t> message);

// The code of a forced log-off.
std::optional<uint8_t> ParseForcedLogoff(std::span<const uint8_t> message);

// A text for the user. The views point into the message.
struct ServerText {
  std::string_view text;
  std::string_view caption;
  DialogStyle style;
};

std::optional<ServerText> ParseServerText(std::span<const uint8_t> message);

}  // namespace velmora
