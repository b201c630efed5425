// The router's side of symbol lists, top lists and topics.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/etime.h"
#include "router/peer.h"

namespace velmora::router {

struct SymbolListRequest {
  static constexpr uint8_t kStockOptions = 2;
  static constexpr uint8_t kIndustry = 3;  // Its argument is a code of four digits.
  static constexpr uint8_t kOptionables = 4;

  uint8_t kind = 0;
  uint32_t tag = 0;
  std::string argument{};
};

std::optional<SymbolListRequest> ParseSymbolListRequest(std::span<const uint8_t> message);
// A list is any number of parts and an end. A stored text is an exchange code and a symbol: "\001ABC" is NYSE:ABC.
Message SymbolListPart(const SymbolListRequest& request, const std::vector<std::string>& stored_texts);
Message SymbolListEnd(const SymbolListRequest& request);

// The slot whose rows name the lists of slots 0, 1 and so on. Every client binds it after its logon.
inline constexpr uint8_t kTopListNamesSlot = 255;

struct TopListRequest {
  bool bind = false;  // Else the client wants no more tables.
  uint8_t slot = 0;
  uint8_t rows = 0;
};

std::optional<TopListRequest> ParseTopListRequest(std::span<const uint8_t> message);
// The rows are of one length. Each begins with a stored text, or in kTopListNamesSlot is nothing but a list's name.
Message TopListTable(uint8_t slot, ETime time, const std::vector<std::vector<std::string>>& rows);

// The least that makes a client call its topic sinks.
Message TopicNotice();

}  // namespace velmora::router
