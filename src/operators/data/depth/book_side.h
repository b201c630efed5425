#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/memory.h"
#include "records/tick_entry.h"

namespace velmora {

// The bits of a row's Flags that tell how it differs from the participant's previous quote.
namespace trend_flags {
inline constexpr uint16_t kPriceUp = 0x10;
inline constexpr uint16_t kPriceDown = 0x20;
inline constexpr uint16_t kSizeUp = 0x40;
inline constexpr uint16_t kSizeDown = 0x80;
}  // namespace trend_flags

// What became of a quote.
struct RowUpdate {
  std::optional<uint32_t> row;  // Nothing when the quote is not in the book.
  uint32_t changes = 0;         // Bits of ILevelIISetSink::Change.
};

// Whether `a` stands before `b`: firm quotes first, then the better price, the larger size, the later time and the
// lower participant code.
bool CompareBids(const TickEntry& a, const TickEntry& b);
bool CompareAsks(const TickEntry& a, const TickEntry& b);

// The bids or the asks of a book, best first. A participant, which is a row's Exchange, has at most one row.
class BookSide {
 public:
  using Order = bool (*)(const TickEntry&, const TickEntry&);

  static constexpr size_t kMaxRows = 16382;

  explicit BookSide(Order precedes) : precedes_(precedes) {}

  size_t size() const { return rows_.size(); }
  // Null for a row that does not exist.
  const TickEntry* Row(int32_t index) const;

  // A quote without a price or a size withdraws its participant. A new participant is dropped when there is no room.
  RowUpdate Update(const TickEntry& quote);
  void Clear();

 private:
  using Place = EVector<TickEntry>::iterator;

  Place PlaceOf(const TickEntry& row);
  RowUpdate Insert(const TickEntry& quote);
  RowUpdate Replace(TickEntry& held, const TickEntry& quote);
  uint32_t IndexOf(Place place) { return static_cast<uint32_t>(place - rows_.begin()); }

  const Order precedes_;
  EVector<TickEntry> rows_;
  EHashMap<uint32_t, TickEntry> by_participant_;  // A copy of each row, with which bisection finds its place.
};

}  // namespace velmora
