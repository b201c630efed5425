#include "records/volume/defragmenter.h"

#include <algorithm>

#include "foundation/etime.h"

namespace velmora {
namespace {

// Weeks begin on Monday here, the fifth day of the epoch.
uint32_t WeekOf(uint32_t time) { return (time - 4 * ETime::kDay) / ETime::kWeek; }

bool SpansADay(const EDBBlockHeader& block) { return block.dwTimeZ - block.dwTimeA >= ETime::kDay; }

bool BelongTogether(const EDBBlockHeader& newer, const EDBBlockHeader& older) {
  // Times that fall at every step also keep a damaged chain from being chased in a circle.
  if (older.dwTimeA >= newer.dwTimeA) return false;
  if (WeekOf(newer.dwTimeA) == WeekOf(older.dwTimeA)) return true;
  return SpansADay(newer) && SpansADay(older) &&
         ETime(newer.dwTimeA).GetDate().month == ETime(older.dwTimeA).GetDate().month;
}

}  // namespace

bool Defragmenter::Defragment(Millis budget) {
  FreeList& free = storage_.space.free_list();
  // Space that was freed and filled again since the last call may have left the cursor inside a block.
  cursor_ = std::clamp(std::min(cursor_, free.lowest_freed()), VolumeFile::kHeaderSize, storage_.data.used());
  RewindToFreeSpace();

  const uint32_t cutoff = ETime::Now().value() - ETime::kWeek;
  const Deadline deadline = Deadline::After(budget);
  bool more = true;
  while (more && !deadline.HasPassed()) more = Step(cutoff);

  RewindToFreeSpace();
  free.ForgetFreed();
  return more;
}

void Defragmenter::RewindToFreeSpace() {
  if (const auto first = storage_.space.free_list().Nth(0)) cursor_ = std::min(cursor_, first->start);
}

bool Defragmenter::Step(uint32_t cutoff) {
  const auto gap = storage_.space.free_list().Holding(cursor_);
  const uint32_t address = gap ? gap->end() : cursor_;
  if (address >= storage_.data.used()) return false;

  PlacedBlock block{gap ? gap->start : address};
  const auto finding = mover_.Examine(address, block.header);
  if (finding != BlockMover::Finding::kLiveBlock) return finding == BlockMover::Finding::kNowFree;
  if (gap && !mover_.CloseGap(*gap)) return false;
  cursor_ = block.extent().end();

  const EDBBlockHeader& header = block.header;
  const bool is_settled = header.ea != 0 && header.dwTimeZ <= cutoff && header.dwNewer != 0;
  return !is_settled || header.dwOlder == 0 || header.dwOlder == cursor_ || PullOlderBehind(block);
}

// False for an error.
bool Defragmenter::PullOlderBehind(const PlacedBlock& block) {
  const uint32_t key = block.header.ea;
  const auto older = links_.ReadLinked(key, block.header.dwOlder);
  if (!older || older->header.dwNewer != block.address) {
    ++storage_.errors;
    storage_.MarkKeySuspect(key);
    return true;
  }
  if (!BelongTogether(block.header, older->header)) return true;

  const Extent room{block.extent().end(), older->header.total_size()};
  if (!mover_.ClaimRange(room)) return false;
  // The older block may itself have been moved out of the way.
  if (const auto updated = links_.ReadLinked(key, block.address))
    return mover_.MoveBlock(updated->header.dwOlder, room);
  ++storage_.errors;
  storage_.space.free_list().AddFreeExtent(room);
  return true;
}

}  // namespace velmora
