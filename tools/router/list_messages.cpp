#include "router/list_messages.h"

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora::router {
namespace {

constexpr uint8_t kBindAction = 2;
constexpr uint8_t kQueryDoneSubtype = 2;

ByteWriter BeginSymbolList(const SymbolListRequest& request, bool end) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kSymbolList)).U8(request.kind).U8(0).U8(end).U32(request.tag);
  return out;
}

}  // namespace

std::optional<SymbolListRequest> ParseSymbolListRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  const MessageType type{in.U8()};
  SymbolListRequest request;
  request.kind = in.U8();
  in.Skip(2);
  request.tag = in.U32();
  request.argument = in.TerminatedText();
  if (!in.ok() || type != MessageType::kSymbolList) return std::nullopt;
  return request;
}

Message SymbolListPart(const SymbolListRequest& request, const std::vector<std::string>& stored_texts) {
  ByteWriter out = BeginSymbolList(request, /*end=*/false);
  out.U16(static_cast<uint16_t>(stored_texts.size()));
  for (const std::string& text : stored_texts) out.CountedText8(text);
  return out.Take();
}

Message SymbolListEnd(const SymbolListRequest& request) { return BeginSymbolList(request, /*end=*/true).Take(); }

std::optional<TopListRequest> ParseTopListRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  const MessageType type{in.U8()};
  const TopListRequest request{.bind = in.U8() == kBindAction, .slot = in.U8(), .rows = in.U8()};
  if (!in.ok() || type != MessageType::kTopList) return std::nullopt;
  return request;
}

Message TopListTable(uint8_t slot, ETime time, const std::vector<std::vector<std::string>>& rows) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kTopList)).U8(slot).U32(time.value());
  out.U8(static_cast<uint8_t>(rows.size())).U8(static_cast<uint8_t>(rows.empty() ? 0 : rows.front().size()));
  for (const auto& row : rows) {
    for (const std::string& cell : row) out.CountedText8(cell);
  }
  return out.Take();
}

Message TopicNotice() { return ByteWriter().U8(ToByte(MessageType::kTopic)).U8(kQueryDoneSubtype).Zeros(5).Take(); }

}  // namespace velmora::router
