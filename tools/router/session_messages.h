// The router's side of logon and file transfer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/logon_messages.h"
#include "router/peer.h"

namespace velmora::router {

inline constexpr uint32_t kDefaultAccount = 1001;

struct LogonRequest {
  std::string user;
  std::string password;
  uint8_t version = 0;
  Ipv4Address host;
};

// ETime values.
struct FileDates {
  uint32_t created = 0;
  uint32_t written = 0;
};

struct FileRequest {
  std::string name;
  std::optional<FileDates> dates;  // Of the client's copy, when it has one.
  std::optional<uint32_t> size;
};

inline constexpr uint16_t kEndOfFile = 0xFFFF;
inline constexpr uint16_t kEndOfFailedFile = 0xFFFE;

std::optional<LogonRequest> ParseLogonRequest(std::span<const uint8_t> message);
// The client measures the link with these; the router sends each back as it came.
bool IsLinkEcho(std::span<const uint8_t> message);
Message LogonAnswer(LogonResult result, uint32_t account = kDefaultAccount, std::string_view text = "");

std::optional<FileRequest> ParseFileRequest(std::span<const uint8_t> message);
Message FileChunk(uint16_t sequence, std::string_view name, std::string_view data);
// Without chunks before it, it tells the client that its copy is current.
Message FileEnd(std::string_view name, std::optional<FileDates> dates = {}, uint16_t last_sequence = kEndOfFile);
// The chunks, of which there is at least one, and the end.
std::vector<Message> WholeFile(std::string_view name, std::string_view contents, std::optional<FileDates> dates = {});

}  // namespace velmora::router
