#include "router/daily_messages.h"

#include <algorithm>
#include <stdexcept>

#include "connection/message_type.h"
#include "foundation/byte_writer.h"
#include "records/es_array_block.h"
#include "router/history_messages.h"

namespace velmora::router {
namespace {

constexpr uint32_t kUpdateNumber = 1;

// An empty block has the times 0.
ETime BeginOf(std::span<const TradingDay> days) {
  return days.empty() ? ETime() : ETime(days.front().day * ETime::kDay);
}
ETime EndOf(std::span<const TradingDay> days) {
  return days.empty() ? ETime() : ETime((days.back().day + 1) * ETime::kDay);
}

ESArrayRow RowOf(const TradingDay& day) {
  ESArrayRow row{.slots = {}, .day = day.day, .price_type = day.price_type};
  const auto set = [&](uint8_t slot, auto value) {
    if (value) row.slots.Set(slot, static_cast<uint32_t>(*value));
  };
  set(day_slots::kOpen, day.open);
  set(day_slots::kHigh, day.high);
  set(day_slots::kLow, day.low);
  set(day_slots::kClose, day.close);
  set(day_slots::kVolume, day.volume);
  set(day_slots::kOpenInterest, day.open_interest);
  return row;
}

std::vector<uint8_t> ArchiveOf(std::span<const TradingDay> days) {
  ESArrayBlock block;
  const auto append = [&](const TradingDay& day) {
    return block.SetRow(RowOf(day), block.Count()) != ESArrayBlock::RowWrite::kFailed;
  };
  ByteWriter out;
  if (!std::ranges::all_of(days, append) || !block.Write(out)) throw std::runtime_error("the days make no block");
  return out.Take();
}

TraceRequest HeaderOf(const DailyRequest& request) {
  return {.kind = HistoryKind::kDailyArrays, .server_id = request.server_id, .tag = request.tag};
}

}  // namespace

std::optional<DailyRequest> ParseDailyRequest(std::span<const uint8_t> message) {
  const auto request = ParseTraceRequest(message);
  if (!request || request->kind != HistoryKind::kDailyArrays) return std::nullopt;
  return DailyRequest{request->server_id, request->tag, request->from, request->to, request->stored_text};
}

Message DailyPart(const DailyRequest& request, uint16_t number, std::span<const TradingDay> days) {
  const std::vector<uint8_t> archive = ArchiveOf(days);
  ByteWriter out;
  out.Bytes(HistoryPartHeader(HeaderOf(request), number));
  out.U32(BeginOf(days).value()).U32(EndOf(days).value()).U32(kUpdateNumber);
  return out.U32(static_cast<uint32_t>(archive.size())).Bytes(archive).Take();
}

Message DailyEnd(const DailyRequest& request) { return HistoryEnd(HeaderOf(request)); }

std::vector<Message> DailyAnswer(const DailyRequest& request, std::span<const TradingDay> history,
                                 size_t days_per_block) {
  std::vector<Message> reply;
  while (!history.empty()) {
    const auto block = history.subspan((history.size() - 1) / days_per_block * days_per_block);
    if (request.to == ETime() || BeginOf(block) <= request.to) {
      reply.push_back(DailyPart(request, static_cast<uint16_t>(reply.size()), block));
    }
    if (BeginOf(block) <= request.from) break;
    history = history.first(history.size() - block.size());
  }
  reply.push_back(DailyEnd(request));
  return reply;
}

Message DailyChangeNotice(uint32_t server_id, ETime from) {
  ByteWriter out;
  return out.U8(ToByte(MessageType::kSecondSubscriberRecord)).U8(0).U32(server_id).U32(from.value()).Take();
}

}  // namespace velmora::router
