#include "connection/file_sender.h"

#include <algorithm>
#include <array>

#include "connection/file_messages.h"
#include "connection/file_names.h"
#include "connection/file_times.h"
#include "platform/file.h"

namespace velmora {
namespace {

bool MayBeSent(std::string_view path) {
  // Only the file's own name counts: the host's folder may lie deeper than a name may be long.
  const auto plain_name = PlainFileName(path.substr(path.find_last_of("\\/:") + 1));
  return plain_name && !MayHoldCredentials(*plain_name);
}

}  // namespace

void SendFileInChunks(const std::string& path, std::string_view name, const MessageSender& send) {
  if (name.size() > kLongestPath || !MayBeSent(path)) return;
  File file = File::Open(path, OpenMode::kRead);
  const auto info = Files().Describe(path);
  if (!file || !info) return;

  std::array<uint8_t, kChunkCapacity> buffer;
  const size_t chunk_size = kChunkCapacity - (name.size() + 1);
  uint64_t left = info->size;
  uint16_t chunks = 0;
  for (; left > 0 && chunks < kEndOfFailedFile; ++chunks) {
    const auto data = std::span(buffer).first(static_cast<size_t>(std::min<uint64_t>(left, chunk_size)));
    if (file.Read(data) != data.size() || !send(BuildFileChunk(chunks, name, data))) break;
    left -= data.size();
  }
  // Deliberately wraps: an empty file is a lone end whose last chunk number is 0xFFFF.
  send(BuildFileEnd(/*complete=*/left == 0, name, TimesOf(*info), static_cast<uint16_t>(chunks - 1)));
}

}  // namespace velmora
