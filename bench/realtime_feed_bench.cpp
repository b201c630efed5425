// From a delta message to its subscriber, for few symbols and for many.

#include <cstdlib>
#include <vector>

#include "connection/message_type.h"
#include "figures.h"
#include "foundation/byte_writer.h"
#include "support/idle_operators.h"
#include "support/session_tables.h"

namespace velmora {
namespace {

constexpr uint32_t kTicks = 1'000'000;

class CountingOperators : public IdleOperators {
 public:
  void DeliverTick(OpTag, const TickEntry&) override { ++ticks; }

  uint32_t ticks = 0;
};

// The type takes the first byte and the encoded record follows.
std::vector<uint8_t> Message(MessageType type, std::span<const uint8_t> encoded) {
  return ByteWriter().U8(ToByte(type)).Bytes(encoded).Take();
}

// What a server would send: every symbol's record in full, then trades that take turns among the symbols.
std::vector<std::vector<uint8_t>> MakeStream(uint32_t symbol_count) {
  std::vector<BASaleRecord> records(symbol_count);
  std::vector<std::vector<uint8_t>> messages;
  for (uint32_t id = 0; id < symbol_count; ++id) {
    records[id].record_id = records[id].symbol_id = id;
    records[id].entry = {.Time = 1000, .PriceType = 12, .Flags = tick_flags::kSale, .Price = 5000, .Size = 100};
    messages.push_back(Message(MessageType::kFullRecord, records[id].Encode()));
  }
  // The full records count towards kTicks as well: with 10 symbols there are 10 of them and
  // 999,990 deltas, so both stream lengths are equal.
  for (uint32_t i = 0; messages.size() < kTicks; ++i) {
    // 7919 shares no factor with 10 or 10,000, so the symbols each get one turn before any gets a
    // second: for 10 the order begins 0, 9, 8, 7. The product passes 32 bits late in the stream,
    // hence the 64-bit arithmetic.
    BASaleRecord& record = records[uint64_t{i} * 7919 % symbol_count];
    TickEntry next = record.entry;
    // Steps run from -3 to +3. A symbol meets all seven in turn, so they cancel out and its price
    // stays near where it began.
    next.Price += static_cast<int32_t>(i % 7) - 3;
    next.Size = 100 * (1 + i % 9);
    // A delta is encoded against the record kept for its symbol, so the messages must be replayed
    // in the order they were made.
    messages.push_back(Message(MessageType::kDeltaRecord, record.EncodeDelta(next)));
  }
  return messages;
}

double TicksPerSecond(uint32_t symbol_count) {
  const auto messages = MakeStream(symbol_count);
  SessionTables tables;
  for (uint32_t id = 0; id < symbol_count; ++id) {
    // Each symbol has a subscriber of its own, under its own tag.
    tables.subscriptions.AddSubscriber(id, NewOpTag(), SubscriptionKind::kRealtime);
  }
  // The tables outlive a run, but the stream opens with a full record for each symbol, so a repeat
  // does not depend on where the last run left off.
  return kTicks / BestSecondsFor([&] {
           CountingOperators operators;
           for (const auto& message : messages) tables.feed.OnRealtimeUpdate(message, false, operators);
           // Each message must have reached a subscriber exactly once, or there is no speed worth
           // printing.
           if (operators.ticks != kTicks) std::abort();
         });
}

}  // namespace
}  // namespace velmora

int main() {
  velmora::PrintFigure("feed_ticks_per_second_10_symbols", velmora::TicksPerSecond(10));
  velmora::PrintFigure("feed_ticks_per_second_10000_symbols", velmora::TicksPerSecond(10'000));
}
