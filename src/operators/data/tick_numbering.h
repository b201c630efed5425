#pragma once

#include <cstdint>
#include <optional>

#include "foundation/memory.h"
#include "operators/framework/fields/field.h"
#include "operators/framework/record_range.h"
#include "records/record_block.h"

namespace velmora {

// Numbers the ticks of a series of blocks in one run, and finds the tick of a number without walking.
class TickNumbering {
 public:
  TickNumbering() = default;
  // Numbers the ticks of `blocks` from 0. `column` holds the blocks; a missing one counts as empty.
  TickNumbering(Field<const RecordBlock*> column, RecordRange blocks);

  RecordRange blocks() const { return blocks_; }
  RecordRange ticks() const { return TicksOf(blocks_); }
  RecordRange TicksOf(RecordRange blocks) const;
  // The block of a tick that exists.
  RecordIndex BlockOf(RecordIndex tick) const;
  const RecordBlock* Block(RecordIndex block) const { return column_.At(block).value_or(nullptr); }
  std::optional<TickEntry> Find(RecordIndex tick) const;

  // Takes in the blocks that came at either end, and the rows added to the last one. No tick changes its number.
  void Extend(RecordRange blocks);
  // Adds `distance` to every number.
  void Shift(int64_t distance);

 private:
  int32_t CountOf(RecordIndex block) const;
  int64_t StartOf(RecordIndex block) const { return starts_[static_cast<size_t>(block - blocks_.first)]; }

  Field<const RecordBlock*> column_;
  RecordRange blocks_;
  EVector<int64_t> starts_;  // The number of each block's first tick, and one more for the end.
};

}  // namespace velmora
