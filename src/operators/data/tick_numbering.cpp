/*
 * Keeps running totals of the row counts of consecutive blocks, so that a tick number can be
 * turned into a block and a row by bisection. `starts_` has one entry more than there are blocks,
 * and Extend keeps it in step with `blocks_` at both ends.
 */
#include "operators/data/tick_numbering.h"

#include <algorithm>

namespace velmora {

TickNumbering::TickNumbering(Field<const RecordBlock*> column, RecordRange blocks)
    : column_(column), blocks_{blocks.first, blocks.first - 1}, starts_{0} {
  Extend(blocks);
}

int32_t TickNumbering::CountOf(RecordIndex block) const {
  const RecordBlock* rows = Block(block);
  return rows ? rows->GetCount() : 0;
}

void TickNumbering::Extend(RecordRange blocks) {
  // The last block may have gained rows since it was counted, so the end is worked out anew before
  // blocks are appended.
  if (!blocks_.empty()) starts_.back() = StartOf(blocks_.last) + CountOf(blocks_.last);
  for (; blocks_.last < blocks.last; ++blocks_.last) starts_.push_back(starts_.back() + CountOf(blocks_.last + 1));

  auto older = static_cast<size_t>(std::max(blocks_.first - blocks.first, 0));
  starts_.insert(starts_.begin(), older, 0);
  // Older blocks are numbered downwards from the first known start: starts 0, 3, 5 become -4, 0,
  // 3, 5 when a block of 4 rows comes in front.
  for (; older > 0; --older) starts_[older - 1] = starts_[older] - CountOf(--blocks_.first);
}

void TickNumbering::Shift(int64_t distance) {
  for (int64_t& start : starts_) start += distance;
}

RecordRange TickNumbering::TicksOf(RecordRange blocks) const {
  const RecordRange known = blocks.Overlap(blocks_);
  if (known.empty()) return {};
  return {ClampIndex(StartOf(known.first)), ClampIndex(StartOf(known.last + 1) - 1)};
}

// The last block that starts at or before the tick. It bisects without a branch, which random reads would mispredict.
RecordIndex TickNumbering::BlockOf(RecordIndex tick) const {
  size_t low = 0;
  // An empty block shares its start with the next one. With starts 0, 3, 3, 5, tick 3 leads to
  // entry 2, past the empty block at entry 1.
  for (size_t count = starts_.size(); count > 1; count -= count / 2) {
    low += starts_[low + count / 2] <= tick ? count / 2 : 0;
  }
  return blocks_.first + static_cast<RecordIndex>(low);
}

std::optional<TickEntry> TickNumbering::Find(RecordIndex tick) const {
  if (!ticks().Contains(tick)) return std::nullopt;
  const RecordIndex block = BlockOf(tick);
  const RecordBlock* rows = Block(block);
  const auto row = static_cast<int32_t>(tick - StartOf(block));
  if (!rows || !rows->HasRow(row)) return std::nullopt;
  return rows->GetEntry(row);
}

}  // namespace velmora
