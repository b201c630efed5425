#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/bit_stream.h"
#include "records/field_codings.h"
#include "records/tick_entry.h"

namespace velmora {

// Codes a Level II book: its first row in full, every later row as its difference from the row before. All rows take
// the first row's price type. The lists and multipliers carry over from book to book until Reset().
class BookCodec {
 public:
  BookCodec() { Reset(); }

  void Reset();

  // The rows, possibly none. A body that is too short for its rows gives nullopt and leaves the state alone.
  [[nodiscard]] std::optional<std::vector<TickEntry>> DecodeBook(std::span<const uint8_t> body);
  [[nodiscard]] std::optional<TickEntry> DecodeRow(BitReader& in, const TickEntry& previous);

  // Empty when the form cannot hold the rows: more than 65535 of them, or neighbours over 68 years apart.
  [[nodiscard]] std::vector<uint8_t> EncodeBook(std::span<const TickEntry> rows);
  [[nodiscard]] bool EncodeRow(BitWriter& out, const TickEntry& row, const TickEntry& previous);
  static void EncodeCode(RecentList& list, BitWriter& out, uint32_t value) { list.WriteCode(out, value); }

  const CodingState& state() const { return state_; }

 private:
  CodingState state_;
};

// -1, 0 or 1: ascending by price, then time, exchange and flags.
int BookRowCompare(const TickEntry& a, const TickEntry& b);

}  // namespace velmora
