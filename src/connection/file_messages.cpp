#include "connection/file_messages.h"

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {

std::vector<uint8_t> BuildFileRequest(std::string_view name, std::optional<FileTimes> times, uint32_t size) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kFileRequest)).TerminatedText(name);
  if (times) out.U32(times->created.value()).U32(times->written.value());
  if (times && size != 0) out.U32(size);
  return out.Take();
}

std::vector<uint8_t> BuildFileChunk(uint16_t sequence, std::string_view name, std::span<const uint8_t> data) {
  return ByteWriter().U8(ToByte(MessageType::kFileData)).U16(sequence).TerminatedText(name).Bytes(data).Take();
}

std::vector<uint8_t> BuildFileEnd(bool complete, std::string_view name, FileTimes times, uint16_t last_sequence) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kFileData)).U16(complete ? kEndOfFile : kEndOfFailedFile).TerminatedText(name);
  return out.U32(times.created.value()).U32(times.written.value()).U16(last_sequence).Take();
}

std::optional<std::string_view> ParseFileRequest(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  const std::string_view name = in.TerminatedText();
  if (!in.ok()) return std::nullopt;
  return name;
}

std::optional<FileMessage> ParseFileMessage(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  FileMessage parsed;
  parsed.sequence = in.U16();
  parsed.name = in.TerminatedText();
  if (!in.ok()) return std::nullopt;

  if (parsed.sequence < kEndOfFailedFile) {
    parsed.data = in.Rest();
  } else if (const FileTimes times{ETime(in.U32()), ETime(in.U32())}; in.ok()) {
    parsed.times = times;
  }
  return parsed;
}

}  // namespace velmora
