#include "client/realtime/realtime_feed.h"

#include <algorithm>
#include <exception>

#include "client/operator_port.h"
#include "client/realtime/price_conversion.h"
#include "client/realtime/realtime_messages.h"
#include "client/realtime/subscriptions.h"
#include "connection/message_type.h"

namespace velmora {

template <typename Deliver>
void RealtimeFeed::NotifySubscribers(uint32_t server_id, SubscriptionKind kind, Deliver deliver) {
  subscriptions_.CopySubscribers(server_id, kind, receivers_);
  for (const OpTag tag : receivers_) {
    try {
      deliver(tag);
    } catch (const std::exception&) {
      // One operator's trouble must not cost the others their update.
    }
  }
}

void RealtimeFeed::OnRealtimeUpdate(std::span<const uint8_t> message, bool convert_prices, OperatorPort& operators) {
  const auto update = ParseRecordUpdate(message);
  if (!update) return;
  const BASaleRecord* record =
      update->is_delta ? ApplyDelta(update->kind, update->encoded) : StoreFullRecord(update->kind, update->encoded);
  if (!record) return;

  TickEntry tick = record->entry;
  if (convert_prices) ConvertBASalePriceType(tick, kPriceType4Decimals, kPriceType2Decimals);
  NotifySubscribers(record->symbol_id, update->kind, [&](OpTag tag) { operators.DeliverTick(tag, tick); });
}

void RealtimeFeed::OnCompactTrade(std::span<const uint8_t> message, OperatorPort& operators) {
  const auto trade = ParseCompactTrade(message);
  if (!trade) return;
  NotifySubscribers(trade->server_id, trade->kind, [&](OpTag tag) { operators.DeliverTick(tag, trade->tick); });
}

void RealtimeFeed::OnSubscriberRecord(std::span<const uint8_t> message, OperatorPort& operators) {
  const auto notice = ParseSubscriberRecord(message);
  if (!notice) return;
  const MessageType type{message.front()};
  NotifySubscribers(notice->server_id, notice->kind,
                    [&](OpTag tag) { operators.DeliverMessage(tag, type, notice->record); });
}

void RealtimeFeed::OnRecordCheck(std::span<const uint8_t> message) {
  const auto check = ParseRecordCheck(message);
  if (!check) return;
  ++record_checks_;
  const auto stored = records_.find(StreamKey(check->kind, check->record_id));
  if (stored == records_.end()) return;

  BASaleRecord& ours = *stored->second;
  const size_t length = std::min(ours.Bytes().size(), check->bytes.size());
  if (!std::ranges::equal(ours.Bytes().first(length), check->bytes.first(length))) ++record_mismatches_;
  if (ours.TakeCopy(check->bytes)) out_of_step_.erase(stored->first);
}

const BASaleRecord* RealtimeFeed::StoreFullRecord(SubscriptionKind kind, std::span<const uint8_t> encoded) {
  if (!spare_) spare_ = std::make_unique<BASaleRecord>();
  if (!spare_ || spare_->Decode(encoded) == 0) return nullptr;
  const uint64_t key = StreamKey(kind, spare_->record_id);
  auto& stored = records_[key];
  stored.swap(spare_);
  out_of_step_.erase(key);
  return stored.get();
}

const BASaleRecord* RealtimeFeed::ApplyDelta(SubscriptionKind kind, std::span<const uint8_t> encoded) {
  const auto header = BASaleRecord::ReadDeltaHeader(encoded);
  if (!header) return nullptr;
  const uint64_t key = StreamKey(kind, header->record_id);
  const auto stored = records_.find(key);
  if (stored == records_.end() || (!out_of_step_.empty() && out_of_step_.contains(key))) return nullptr;

  BASaleRecord& record = *stored->second;
  const auto result = record.ApplyDelta(encoded, header->bit_position);
  if (result == BASaleRecord::DeltaResult::kOutOfStep) out_of_step_.insert(key);
  return result == BASaleRecord::DeltaResult::kApplied ? &record : nullptr;
}

}  // namespace velmora
