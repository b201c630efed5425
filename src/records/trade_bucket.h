#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/tick_entry.h"

namespace velmora {

// Picks, from the trades of one bar, those that are enough to draw it: the first, highest, lowest and last, and any
// that are flagged to be kept. One of them carries the whole volume, the others none.
class TradeBucket {
 public:
  struct Survivor {
    int32_t row;
    uint32_t size;
  };

  // Trades come in ascending rows. The size of a flagged trade deliberately does not count.
  void Add(int32_t row, const TickEntry& trade);

  // In ascending rows.
  std::vector<Survivor> Survivors() const;

 private:
  struct Point {
    int32_t row;
    int32_t price;
  };
  struct Bar {
    Point first;
    Point high;
    Point low;
    Point last;
  };

  std::vector<Survivor> BarSurvivors() const;

  std::optional<Bar> bar_;
  uint32_t volume_ = 0;
  std::vector<int32_t> flagged_rows_;
};

}  // namespace velmora
