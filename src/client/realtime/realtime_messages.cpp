/*
 * Turns raw server messages into small typed results and keeps no state. Each parser reads its
 * fields in wire order, since every read moves the ByteReader on to the next field, and returns
 * nothing for a message it rejects. Record bytes are passed on undecoded, as views, whereas a
 * compact trade is unpacked into a TickEntry, its flags byte deciding the width or presence of
 * several fields.
 */
#include "client/realtime/realtime_messages.h"

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/etime.h"
#include "foundation/price_type.h"

namespace velmora {
namespace {

struct RecordStream {
  SubscriptionKind kind;
  MessageType full;
  MessageType delta;
};

constexpr RecordStream kRecordStreams[] = {
    {SubscriptionKind::kRealtime, MessageType::kFullRecord, MessageType::kDeltaRecord},
    {SubscriptionKind::kDelayed, MessageType::kDelayedFullRecord, MessageType::kDelayedDeltaRecord},
    {SubscriptionKind::kLevelII, MessageType::kLevelIIFullRecord, MessageType::kLevelIIDeltaRecord},
};

// The flags of a compact trade.
constexpr uint8_t kNarrowExchange = 0x01;
constexpr uint8_t kHasIndicator = 0x02;
constexpr uint8_t kNarrowPrice = 0x04;
constexpr uint8_t kHasPriceType = 0x08;
constexpr uint8_t kSizeForm = 0x30;
constexpr uint8_t kOddSecond = 0x40;
constexpr uint8_t kRealtimeStream = 0x80;  // Unlike the flag of other messages, clear means delayed.

constexpr uint8_t kSizeInByte = 0x00;
constexpr uint8_t kSizeIsOne = 0x10;
constexpr uint8_t kSizeInLots = 0x20;
constexpr uint32_t kLotSize = 100;

uint32_t ReadU24(ByteReader& in) {
  // Read in a statement of its own: the operands of | have no fixed order of evaluation, and the
  // low half comes first on the wire.
  const uint32_t low = in.U16();
  return low | uint32_t{in.U8()} << 16;
}

uint32_t ReadSize(ByteReader& in, uint8_t flags) {
  switch (flags & kSizeForm) {
    case kSizeInByte:
      return in.U8();
    case kSizeIsOne:
      return 1;
    case kSizeInLots:
      // 25 on the wire means 2500. The product is at most 6553500, so it cannot overflow.
      return in.U16() * kLotSize;
    default:
      return in.U32();
  }
}

TickEntry ReadTrade(ByteReader& in, uint8_t flags) {
  TickEntry tick{};
  const uint32_t time = in.U32();
  tick.Time = time / ETime::kMinute;
  // The remainder counts steps of two seconds and the flag adds the odd one: 12 gives 24, or 25
  // with kOddSecond.
  tick.Seconds = static_cast<uint8_t>(time % ETime::kMinute * 2 + (flags & kOddSecond ? 1 : 0));
  tick.Flags = in.U16();
  tick.Exchange = flags & kNarrowExchange ? in.U8() : in.U32();
  tick.Indicator = flags & kHasIndicator ? in.U8() : 0;
  tick.Price = flags & kNarrowPrice ? in.U16() : in.I32();
  tick.PriceType = flags & kHasPriceType ? in.U8() : kPriceType256ths;
  tick.Size = ReadSize(in, flags);
  return tick;
}

}  // namespace

std::optional<RecordUpdate> ParseRecordUpdate(std::span<const uint8_t> message) {
  ByteReader in(message);
  const MessageType type{in.U8()};
  for (const RecordStream& stream : kRecordStreams) {
    if (type == stream.full || type == stream.delta) return RecordUpdate{stream.kind, type == stream.delta, in.Rest()};
  }
  return std::nullopt;
}

std::optional<CompactTrade> ParseCompactTrade(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const uint32_t server_id = ReadU24(in);
  const uint8_t flags = in.U8();
  const TickEntry tick = ReadTrade(in, flags);
  // Asked once, after the last read, so the fields above count for nothing until this has passed.
  if (!in.ok()) return std::nullopt;
  return CompactTrade{server_id, TickStream((flags & kRealtimeStream) == 0), tick};
}

std::optional<SubscriberRecord> ParseSubscriberRecord(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const bool delayed = in.U8() != 0;
  const uint32_t server_id = in.U32();
  const auto record = in.Rest();
  // The record must at least hold the four bytes of its earliest changed time.
  if (record.size() < sizeof(uint32_t)) return std::nullopt;
  return SubscriberRecord{server_id, TickStream(delayed), record};
}

std::optional<RecordCheck> ParseRecordCheck(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const SubscriptionKind kind{in.U8()};
  const uint32_t record_id = in.U32();
  in.Skip(4);
  // Only the header is required; the copy that follows it may be empty.
  if (!in.ok()) return std::nullopt;
  return RecordCheck{kind, record_id, in.Rest()};
}

}  // namespace velmora
