#include "router/book_messages.h"

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "records/book_codec.h"

namespace velmora::router {
namespace {

constexpr uint8_t kBookForm = 0;
constexpr uint8_t kNamesForm = 1;
constexpr size_t kNameSize = 4;

ByteReader OpenForm(std::span<const uint8_t> message, uint8_t form) {
  ByteReader in(message);
  if (MessageType{in.U8()} != MessageType::kLevelII || in.U8() != form) in.Fail();
  return in;
}

}  // namespace

std::optional<BookRequest> ParseBookRequest(std::span<const uint8_t> message) {
  ByteReader in = OpenForm(message, kBookForm);
  BookRequest request;
  request.by_participant = in.U8() != 0;
  in.Skip(1);
  request.server_id = in.U32();
  request.tag = in.U32();
  if (request.server_id == 0) {
    in.Skip(1);  // The mark of a stored text.
    request.stored_text = in.TerminatedText();
  }
  return in.ok() ? std::optional(request) : std::nullopt;
}

std::optional<ParticipantNamesRequest> ParseParticipantNamesRequest(std::span<const uint8_t> message) {
  ByteReader in = OpenForm(message, kNamesForm);
  in.Skip(2);
  ParticipantNamesRequest request;
  request.tag = in.U32();
  request.codes.resize(in.U16());
  for (uint16_t& code : request.codes) code = in.U16();
  return in.ok() ? std::optional(request) : std::nullopt;
}

Message BookAnswer(const BookRequest& request, BookPart part, std::span<const TickEntry> rows) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kLevelII)).U8(kBookForm).U8(request.by_participant).U8(static_cast<uint8_t>(part));
  out.U32(request.tag).U32(request.server_id);
  if (!rows.empty()) out.Bytes(BookCodec().EncodeBook(rows));
  return out.Take();
}

Message ParticipantNamesAnswer(uint32_t tag, const std::map<uint16_t, std::string>& names) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kLevelII)).U8(kNamesForm).Zeros(2).U32(tag).U16(static_cast<uint16_t>(names.size()));
  for (auto [code, name] : names) {
    name.resize(kNameSize);
    out.U16(code).Text(name);
  }
  return out.Take();
}

}  // namespace velmora::router
