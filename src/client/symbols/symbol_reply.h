#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// The server's answer to a symbol look-up. The views point into the message.
struct SymbolReply {
  bool refused() const { return asked_text.empty() || stored_text.empty(); }

  std::string_view asked_text;
  std::string_view stored_text;
  uint32_t server_id = 0;
  uint8_t delay = 0;  // Minutes.
  std::string_view name;
  uint8_t permission_slot = 0;
  std::string alternatives;  // The exchange codes of the symbol's listings, as in "1,17,".
};

// `message` begins with the type byte.
std::optional<SymbolReply> ParseSymbolReply(std::span<const uint8_t> message);

}  // namespace velmora
