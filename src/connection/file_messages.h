#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/etime.h"

namespace velmora {

// In the place of a chunk's sequence number.
inline constexpr uint16_t kEndOfFile = 0xFFFF;
inline constexpr uint16_t kEndOfFailedFile = 0xFFFE;

// What a chunk holds of its terminated name and its data together.
inline constexpr size_t kChunkCapacity = 1019;

// In UTC.
struct FileTimes {
  ETime created;
  ETime written;
};

// A chunk or an end; its views point into the message.
struct FileMessage {
  uint16_t sequence = 0;
  std::string_view name;
  std::span<const uint8_t> data;   // Of a chunk.
  std::optional<FileTimes> times;  // Of an end.
};

// A size of 0 is left out.
std::vector<uint8_t> BuildFileRequest(std::string_view name, std::optional<FileTimes> times, uint32_t size);
std::vector<uint8_t> BuildFileChunk(uint16_t sequence, std::string_view name, std::span<const uint8_t> data);
std::vector<uint8_t> BuildFileEnd(bool complete, std::string_view name, FileTimes times, uint16_t last_sequence);

// The name of the file that the server asks for.
std::optional<std::string_view> ParseFileRequest(std::span<const uint8_t> message);
std::optional<FileMessage> ParseFileMessage(std::span<const uint8_t> message);

}  // namespace velmora
