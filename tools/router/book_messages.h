// The router's side of market depth. Changes to a book travel as real-time records.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/tick_entry.h"
#include "router/peer.h"

namespace velmora::router {

struct BookRequest {
  bool by_participant = false;  // Then the changes belong in the Level II stream, else in the real-time one.
  uint32_t server_id = 0;
  uint32_t tag = 0;
  std::string stored_text{};  // Names the symbol when `server_id` is 0. Fill the id in before answering.
};

struct ParticipantNamesRequest {
  uint32_t tag = 0;
  std::vector<uint16_t> codes;
};

// The two requests share a message type; each parser refuses the other's.
std::optional<BookRequest> ParseBookRequest(std::span<const uint8_t> message);
std::optional<ParticipantNamesRequest> ParseParticipantNamesRequest(std::span<const uint8_t> message);

// Every book needs both a first and a last part, even a short one.
enum class BookPart : uint8_t { kFirst = 0, kMiddle = 1, kLast = 255 };

// The rows share one price type. A part without rows has no body, and ends the book whatever its place.
Message BookAnswer(const BookRequest& request, BookPart part, std::span<const TickEntry> rows = {});

// Names have at most four characters.
Message ParticipantNamesAnswer(uint32_t tag, const std::map<uint16_t, std::string>& names);

}  // namespace velmora::router
