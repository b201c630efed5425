// The router's side of what follows a logon: permissions, the time, symbols and the reference files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/etime.h"
#include "router/peer.h"

namespace velmora::router {

class ScriptedRouter;

Message PermissionsAnswer(std::span<const uint32_t> words);
Message ServerTimeAnswer(ETime time);

// What the router knows of a symbol. One without `symbol` is a refusal.
struct Listing {
  std::string symbol;
  uint32_t server_id = 0;
  uint8_t exchange = 1;  // NYSE
  uint8_t delay_minutes = 0;
  std::string name;
  uint8_t permission_slot = 13;
  std::vector<uint8_t> alternative_exchanges;
};

// The text that is asked for.
std::optional<std::string> ParseSymbolRequest(std::span<const uint8_t> message);
Message SymbolAnswer(std::string_view asked, const Listing& listing);

struct ReferenceFiles {
  std::string industry_codes;
  std::string market_hours;
  std::string corporate_actions;
  std::string composite_symbols;
};

// Expects the request for each file and answers it, which makes the client ready.
void ServeReferenceFiles(ScriptedRouter& router, const ReferenceFiles& files = {});

}  // namespace velmora::router
