#include "router/client_messages.h"

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "router/scripted_router.h"

namespace velmora::router {

Message PermissionsAnswer(std::span<const uint32_t> words) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kPermissions));
  out.U8(static_cast<uint8_t>(words.size()));
  out.U16(1);
  for (const uint32_t word : words) out.U32(word);
  return out.Take();
}

Message ServerTimeAnswer(ETime time) {
  const auto [year, month, day] = time.GetDate();
  const auto [hours, minutes, seconds] = time.GetTime();
  const auto weekday = static_cast<int32_t>(time.weekday());
  ByteWriter out;
  out.U8(ToByte(MessageType::kServerTime));
  for (const int32_t field : {year, month, weekday, day, hours, minutes, seconds, 0}) {
    out.U16(static_cast<uint16_t>(field));
  }
  return out.Take();
}

std::optional<std::string> ParseSymbolRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  const MessageType type{in.U8()};
  const std::string_view text = in.TerminatedText();
  if (!in.ok() || type != MessageType::kSymbolIds) return std::nullopt;
  return std::string(text);
}

Message SymbolAnswer(std::string_view asked, const Listing& listing) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kSymbolIds));
  out.TerminatedText(asked);
  if (!listing.symbol.empty()) out.U8(listing.exchange);
  out.TerminatedText(listing.symbol);
  out.U32(listing.server_id);
  out.U8(listing.delay_minutes);
  out.TerminatedText(listing.name);
  out.U8(listing.permission_slot);
  for (const uint8_t exchange : listing.alternative_exchanges) {
    out.U8(exchange);
    out.U32(0);
  }
  return out.Take();
}

void ServeReferenceFiles(ScriptedRouter& router, const ReferenceFiles& files) {
  const auto serve = [&](std::string_view name, std::string_view contents) {
    router.ExpectFileRequest(name);
    router.SendFile(name, contents);
  };
  serve("IndCodes.inf", files.industry_codes);
  serve("MktHours.inf", files.market_hours);
  serve("CorpActs.inf", files.corporate_actions);
  serve("CompSyms2.inf", files.composite_symbols);
}

}  // namespace velmora::router
