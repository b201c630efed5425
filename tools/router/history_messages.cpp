#include "router/history_messages.h"

#include <algorithm>
#include <stdexcept>

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "records/minute_trade_block.h"
#include "records/tick_block.h"

namespace velmora::router {
namespace {

constexpr uint16_t kEndMarker = 0xFFFF;
constexpr uint8_t kFilterFollows = 0x01;
constexpr uint32_t kBlockSpan = 30 * ETime::kMinute;

void Require(bool success) {
  if (!success) throw std::runtime_error("the ticks make no block");
}

TraceFilter ReadFilter(ByteReader& in) {
  TraceFilter filter;
  in.Skip(1);  // Its size.
  filter.kind_filter_on = in.U8();
  for (int32_t* keep : {&filter.bid, &filter.ask, &filter.trade, &filter.info}) *keep = in.U8();
  filter.min_size = in.U32();
  filter.exchange_count = static_cast<uint16_t>(std::min<size_t>(in.U8(), filter.exchanges.size()));
  for (int32_t& exchange : std::span(filter.exchanges).first(filter.exchange_count)) exchange = in.I32();
  filter.min_price = in.F32();
  filter.max_price = in.F32();
  filter.price_filter_on = filter.min_price != 0 || filter.max_price != 0;
  return filter;
}

Message PartOf(const TraceRequest& request, uint16_t number, ETime first, ETime last, const RecordBlock& block) {
  ByteWriter archive;
  Require(block.Write(archive));
  ByteWriter out;
  out.Bytes(HistoryPartHeader(request, number)).U32(first.value()).U32(last.value());
  out.U32(static_cast<uint32_t>(block.GetCount())).U32(static_cast<uint32_t>(archive.size()));
  return out.Bytes(archive.bytes()).Take();
}

}  // namespace

std::optional<TraceRequest> ParseTraceRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  if (MessageType{in.U8()} != MessageType::kHistory) return std::nullopt;
  TraceRequest request;
  request.kind = HistoryKind{in.U8()};
  request.delayed = in.U8() != 0;
  in.Skip(1);
  request.server_id = in.U32();
  request.from = ETime(in.U32());
  request.to = ETime(in.U32());
  request.granularity = in.U16();
  const uint8_t flags = in.U8();
  in.Skip(1);
  request.tag = in.U32();
  if (request.server_id == 0) {
    in.Skip(1);  // The mark of a stored text.
    request.stored_text = in.TerminatedText();
  }
  if (flags & kFilterFollows) request.filter = ReadFilter(in);
  return in.ok() ? std::optional(request) : std::nullopt;
}

Message HistoryPartHeader(const TraceRequest& request, uint16_t number) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kHistory)).U8(static_cast<uint8_t>(request.kind)).U8(request.delayed).U8(0);
  return out.U16(number).Zeros(2).U32(request.tag).U32(request.server_id).Take();
}

Message HistoryEnd(const TraceRequest& request) { return HistoryPartHeader(request, kEndMarker); }

void Renumber(std::vector<Message>& reply, PartNumbering numbering) {
  constexpr size_t kNumberAt = 4;
  constexpr uint16_t kSpacing = 7;
  uint16_t number = 0;
  for (Message& part : reply) {
    if (part.size() < kNumberAt + 2 || (part[kNumberAt] | part[kNumberAt + 1] << 8) == kEndMarker) continue;
    const uint16_t given = numbering == PartNumbering::kAllZero  ? 0
                           : numbering == PartNumbering::kSpaced ? static_cast<uint16_t>(number * kSpacing)
                                                                 : number;
    part[kNumberAt] = static_cast<uint8_t>(given);
    part[kNumberAt + 1] = static_cast<uint8_t>(given >> 8);
    ++number;
  }
}

Message TracePart(const TraceRequest& request, uint16_t number, ETime first, ETime last,
                  std::span<const TickEntry> ticks) {
  TickBlock all;
  for (const TickEntry& tick : ticks) {
    if (!request.filter.Accepts(tick, TraceFilter::Rule::kExchangesElsePrice)) continue;
    Require(all.Append(tick) != RecordBlock::kNoRow);
  }
  if (request.kind == HistoryKind::kTicks) return PartOf(request, number, first, last, all);

  MinuteTradeBlock trades;
  const uint32_t minutes = std::max<uint32_t>(request.granularity, 1);
  Require(trades.AddTrades(all, MinuteTradeBlock::kAtEnd, minutes) != RecordBlock::kNoRow);
  return PartOf(request, number, first, last, trades);
}

std::vector<Message> TraceAnswer(const TraceRequest& request, std::span<const TickEntry> history) {
  if (history.empty()) return {HistoryEnd(request)};
  const ETime end = std::min(history.back().GetETime(), request.to == ETime() ? ETime(UINT32_MAX) : request.to);
  history = {history.begin(), std::ranges::upper_bound(history, end, {}, &TickEntry::GetETime)};

  std::vector<Message> reply;
  while (!history.empty()) {
    const ETime first(history.back().GetETime().value() / kBlockSpan * kBlockSpan);
    const ETime last = std::min(end, ETime(first.value() + kBlockSpan - 1));
    const std::span block(std::ranges::lower_bound(history, first, {}, &TickEntry::GetETime), history.end());
    reply.push_back(TracePart(request, static_cast<uint16_t>(reply.size()), first, last, block));
    if (first <= request.from) break;
    history = history.first(history.size() - block.size());
  }
  reply.push_back(HistoryEnd(request));
  return reply;
}

Message TraceChangeNotice(uint32_t server_id, ETime from) {
  ByteWriter out;
  return out.U8(ToByte(MessageType::kSubscriberRecord)).U8(0).U32(server_id).U32(from.value()).Take();
}

}  // namespace velmora::router
