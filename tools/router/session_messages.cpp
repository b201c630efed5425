#include "router/session_messages.h"

#include <algorithm>

#include "connection/echo.h"
#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora::router {
namespace {

constexpr size_t kRoomForNameAndData = 1019;

ByteWriter Begin(MessageType type) {
  ByteWriter out;
  out.U8(ToByte(type));
  return out;
}

}  // namespace

std::optional<LogonRequest> ParseLogonRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  if (in.U8() != ToByte(MessageType::kLogon)) return std::nullopt;
  LogonRequest logon;
  logon.user = in.TerminatedText();
  logon.password = in.TerminatedText();
  logon.version = in.U8();
  logon.host = Ipv4Address::FromValue(in.U32());
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  return logon;
}

bool IsLinkEcho(std::span<const uint8_t> message) {
  return !message.empty() && message[0] == ToByte(MessageType::kEcho) && ParseEchoReply(message);
}

Message LogonAnswer(LogonResult result, uint32_t account, std::string_view text) {
  ByteWriter out = Begin(MessageType::kLogon);
  return out.I8(static_cast<int8_t>(result)).U32(0).Zeros(11).TerminatedText(text).U32(account).Take();
}

std::optional<FileRequest> ParseFileRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  if (in.U8() != ToByte(MessageType::kFileRequest)) return std::nullopt;
  FileRequest request;
  request.name = in.TerminatedText();
  if (!in.AtEnd()) request.dates = FileDates{in.U32(), in.U32()};
  if (!in.AtEnd()) request.size = in.U32();
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  return request;
}

Message FileChunk(uint16_t sequence, std::string_view name, std::string_view data) {
  return Begin(MessageType::kFileData).U16(sequence).TerminatedText(name).Text(data).Take();
}

Message FileEnd(std::string_view name, std::optional<FileDates> dates, uint16_t last_sequence) {
  ByteWriter out = Begin(MessageType::kFileData);
  out.U16(kEndOfFile).TerminatedText(name);
  if (dates) out.U32(dates->created).U32(dates->written).U16(last_sequence);
  return out.Take();
}

std::vector<Message> WholeFile(std::string_view name, std::string_view contents, std::optional<FileDates> dates) {
  const size_t chunk_size = kRoomForNameAndData - std::min(name.size() + 1, kRoomForNameAndData - 1);
  std::vector<Message> messages;
  do {
    const std::string_view data = contents.substr(0, chunk_size);
    messages.push_back(FileChunk(static_cast<uint16_t>(messages.size()), name, data));
    contents.remove_prefix(data.size());
  } while (!contents.empty());
  messages.push_back(FileEnd(name, dates, static_cast<uint16_t>(messages.size() - 1)));
  return messages;
}

}  // namespace velmora::router
