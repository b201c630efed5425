#include "router/daily_messages.h"

#include <algorithm>
#include <stdexcept>

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "records/es_array_block.h"

namespace velmora::router {
namespace {

constexpr uint8_t kDailyKind = 1;
constexpr uint16_t kEndMarker = 0xFFFF;
constexpr uint32_t kUpdateNumber = 1;

ETime BeginOf(std::span<const TradingDay> days) { return ETime(days.front().day * ETime::kDay); }
ETime EndOf(std::span<const TradingDay> days) { return ETime((days.back().day + 1) * ETime::kDay); }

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

ByteWriter BeginPart(const DailyRequest& request, uint16_t number) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kHistory)).U8(kDailyKind).Zeros(2).U16(number).Zeros(2);
  out.U32(request.tag).U32(request.server_id);
  return out;
}

}  // namespace

std::optional<DailyRequest> ParseDailyRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  if (MessageType{in.U8()} != MessageType::kHistory || in.U8() != kDailyKind) return std::nullopt;
  in.Skip(2);
  DailyRequest request;
  request.server_id = in.U32();
  request.from = ETime(in.U32());
  request.to = ETime(in.U32());
  in.Skip(4);
  request.tag = in.U32();
  if (request.server_id == 0) {
    in.Skip(1);  // The mark of a stored text.
    request.stored_text = in.TerminatedText();
  }
  return in.ok() ? std::optional(request) : std::nullopt;
}

Message DailyPart(const DailyRequest& request, uint16_t number, std::span<const TradingDay> days) {
  const std::vector<uint8_t> archive = ArchiveOf(days);
  ByteWriter out = BeginPart(request, number);
  out.U32(BeginOf(days).value()).U32(EndOf(days).value()).U32(kUpdateNumber);
  return out.U32(static_cast<uint32_t>(archive.size())).Bytes(archive).Take();
}

Message DailyEnd(const DailyRequest& request) { return BeginPart(request, kEndMarker).Take(); }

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
