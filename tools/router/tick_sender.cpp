#include "router/tick_sender.h"

#include <array>
#include <utility>

#include "connection/message_type.h"
#include "foundation/byte_writer.h"

namespace velmora::router {
namespace {

struct StreamTypes {
  MessageType full;
  MessageType delta;
};

// By SubscriptionKind.
constexpr std::array<StreamTypes, 3> kStreamTypes = {{
    {MessageType::kFullRecord, MessageType::kDeltaRecord},
    {MessageType::kDelayedFullRecord, MessageType::kDelayedDeltaRecord},
    {MessageType::kLevelIIFullRecord, MessageType::kLevelIIDeltaRecord},
}};

}  // namespace

TickSender::TickSender(SubscriptionKind stream, uint32_t server_id) : stream_(stream) {
  record_.record_id = server_id;
  record_.symbol_id = server_id;
}

Message TickSender::Encode(const TickEntry& tick) {
  const StreamTypes types = kStreamTypes[static_cast<size_t>(stream_)];
  if (started_) {
    const std::vector<uint8_t> delta = record_.EncodeDelta(tick);
    if (!delta.empty()) return ByteWriter().U8(ToByte(types.delta)).Bytes(delta).Take();
  }
  record_.entry = tick;
  Message full = ByteWriter().U8(ToByte(types.full)).Bytes(record_.Encode()).Take();
  if (!std::exchange(started_, true)) first_full_record_ = full;
  return full;
}

Message TickSender::Check() const {
  if (!started_) return {};
  constexpr size_t kUnread = 4;
  return ByteWriter()
      .U8(ToByte(MessageType::kRecordCheck))
      .U8(static_cast<uint8_t>(stream_))
      .U32(record_.record_id)
      .Zeros(kUnread)
      .Bytes(record_.Bytes())
      .Take();
}

}  // namespace velmora::router
