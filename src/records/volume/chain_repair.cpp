/*
 * Checks chains against the index, the free list and the cached samples, and rebuilds a failing
 * chain from the blocks still reachable from its ends. A repair gathers the blocks, sets the
 * unusable ones aside, clears the index entry and links the rest again by their times. Verify goes
 * through the keys in slices of time, while VerifyOneSuspect takes keys that other operations
 * marked. RebuildIndex does without links altogether: it empties what is derived from the blocks
 * and scans the data file from its header to the end of the used area.
 */
#include "records/volume/chain_repair.h"

#include <algorithm>
#include <set>
#include <utility>

#include "foundation/debug_log.h"

namespace velmora {
namespace {

using Placement = ChainLinks::Placement;

// Counted from the start of a pass, not from its end.
constexpr Millis kPassPeriod = 24 * 60'000;

}  // namespace

// The samples are compared only with a chain that has proved sound.
bool ChainRepair::VerifyChain(uint32_t key) {
  if (key == 0 || (IsSound(key) && storage_.cache.VerifyKey(storage_.data, key))) return true;
  ++storage_.errors;
  return false;
}

// Walks from newest to oldest, and each block must link back to the one before and end no later
// than that one starts. With 300 to 400 at address 900 and 100 to 200 at 500, the first must have
// no newer link, the second must name 900, and the index must then give 500 as oldest and 200 as
// its end. An empty chain passes if the index names no oldest block.
bool ChainRepair::IsSound(uint32_t key) const {
  uint32_t newer = 0;
  uint32_t newer_start = UINT32_MAX;
  ChainWalk walk = storage_.WalkFromNewest(key, /*read_data=*/true);
  while (walk.Next()) {
    const EDBBlockHeader& block = walk.block();
    if (block.dwNewer != newer || block.dwTimeZ > newer_start) return false;
    if (storage_.space.free_list().OverlapsFree({walk.address(), block.total_size()})) return false;
    newer = walk.address();
    newer_start = block.dwTimeA;
  }
  const IndexFile& index = storage_.index;
  return !walk.broken() && index.GetIndexWord(key, IndexWord::kOldest) == newer &&
         (newer == 0 || index.GetIndexWord(key, IndexWord::kOldestEnd) == walk.block().dwTimeZ);
}

bool ChainRepair::VerifyOrRepair(uint32_t key, const char* complaint) {
  if (VerifyChain(key)) return true;
  DebugLog(kVolumeDebugLog, 1, complaint, storage_.name(), storage_.KeyName(key), key);
  if (RepairKey(key)) static_cast<void>(VerifyChain(key));  // Counts what the repair could not put right.
  return false;
}

std::optional<std::vector<PlacedBlock>> ChainRepair::GatherBlocks(uint32_t key) const {
  std::vector<PlacedBlock> blocks;
  std::set<uint32_t> listed;
  // Damage merely ends this walk, since the walk from the other end may reach the rest. Files that
  // cannot be read stop the whole gathering, so that blocks are not taken for lost.
  const auto gather = [&](ChainWalk walk) {
    while (walk.Next()) {
      if (listed.insert(walk.address()).second) blocks.push_back({walk.address(), walk.block()});
    }
    return walk.state() != BlockState::kUnavailable;
  };
  if (!gather(storage_.WalkFromNewest(key, false))) return std::nullopt;
  const auto from_newest = std::ssize(blocks);
  if (!gather(storage_.WalkFromOldest(key, false))) return std::nullopt;
  // The second walk adds its blocks oldest first. If the walks find D, C and then A, B, turning
  // the tail round gives D, C, B, A.
  std::reverse(blocks.begin() + from_newest, blocks.end());
  return blocks;
}

// Answers how many blocks were kept, including those that Relink then refuses; key 0 answers 1.
// The entry is cleared only after all blocks have been read, so unreadable files leave the chain
// as it was. Nothing is freed before that, while the index could still lead to it.
std::optional<uint32_t> ChainRepair::RepairKey(uint32_t key) {
  if (key == 0) return 1;
  if (key >= storage_.index.count()) return 0;
  auto blocks = GatherBlocks(key);
  std::vector<PlacedBlock> rejected;
  if (!blocks || !SetDamagedAside(*blocks, rejected) || !storage_.index.ClearEntry(key)) return std::nullopt;

  bool repaired = true;
  // One failure does not end either loop: the remaining blocks are still handled, and the answer
  // becomes empty.
  for (const PlacedBlock& block : rejected) repaired &= storage_.space.FreeBlock(block.extent());
  for (PlacedBlock& block : *blocks) repaired &= Relink(block) != Placement::kFailed;
  storage_.RebuildSamples(key);
  return repaired ? std::optional(static_cast<uint32_t>(blocks->size())) : std::nullopt;
}

// Drops the blocks whose data is damaged; their length is not to be trusted, so their space is not reused. Of two
// blocks with the same neighbours, which an interrupted replacement or move leaves behind, the second is rejected.
bool ChainRepair::SetDamagedAside(std::vector<PlacedBlock>& blocks, std::vector<PlacedBlock>& rejected) const {
  std::vector<PlacedBlock> kept;
  std::set<std::pair<uint32_t, uint32_t>> neighbourhoods;
  EDBBlockHeader whole;
  for (const PlacedBlock& block : blocks) {
    const BlockState state = storage_.data.Read(whole, block.address, /*read_data=*/true);
    if (state == BlockState::kUnavailable) return false;
    if (state == BlockState::kDamaged) continue;
    // A damaged block never gets this far, so it cannot claim the neighbours and push out a whole
    // copy.
    const bool is_first = neighbourhoods.emplace(block.header.dwOlder, block.header.dwNewer).second;
    (is_first ? kept : rejected).push_back(block);
  }
  blocks = std::move(kept);
  return true;
}

// A refused block gives up its space. In the other cases, a failed link included, the space is
// taken off the free list so that it is not handed out while the block may be in use.
Placement ChainRepair::Relink(PlacedBlock& block) {
  const Placement placement = links_.LinkBlockByTime(block.header, block.address, /*update_cache=*/false);
  if (placement == Placement::kRefused)
    return storage_.space.FreeBlock(block.extent()) ? placement : Placement::kFailed;
  storage_.space.free_list().RemoveOverlapping(block.extent());
  return placement;
}

// False means that the next pass is not due yet. The time is tested after a key is done, so even a
// budget of 0 moves the cursor on by one key, if there is one.
bool ChainRepair::Verify(Millis budget) {
  if (verify_cursor_ == 1) {
    if (!next_pass_.HasPassed()) return false;
    next_pass_ = Deadline::After(kPassPeriod);
  }
  const Deadline deadline = Deadline::After(budget);
  while (verify_cursor_ < storage_.index.count()) {
    const uint32_t key = verify_cursor_++;
    // During the first pass sound keys get their samples built as well; for a failing key
    // RepairKey sees to that.
    if (VerifyOrRepair(key) && full_verify_pending_) storage_.RebuildSamples(key);
    if (deadline.HasPassed()) break;
  }
  if (verify_cursor_ >= storage_.index.count()) {
    verify_cursor_ = 1;
    full_verify_pending_ = false;
  }
  return true;
}

bool ChainRepair::VerifyOneSuspect() {
  const auto key = storage_.TakeSuspectKey();
  // A stale sample can be what made the key suspect, so the samples are rebuilt even though the
  // chain is sound.
  if (key && VerifyOrRepair(*key, "Verify3 failed in %s for %s (%d)\n")) storage_.RebuildSamples(*key);
  return key.has_value();
}

bool ChainRepair::RebuildIndex() {
  if (!storage_.space.DropSavedList() || !storage_.index.Erase()) return false;
  storage_.space.free_list().Clear();
  storage_.cache.Clear();
  DataFile& data = storage_.data;
  // The used length stays, as it bounds the scan; the block count starts again from 0.
  data.SetExtent(data.used(), 0);
  std::optional<uint32_t> position = VolumeFile::kHeaderSize;
  while (position && *position < data.used()) position = IndexFrom(*position);
  return position && storage_.Flush();
}

// Links or frees what lies at `position`, and answers where to go on. Garbage at the end leaves the used area.
std::optional<uint32_t> ChainRepair::IndexFrom(uint32_t position) {
  DataFile& data = storage_.data;
  PlacedBlock block{position};
  const BlockState state = data.Read(block.header, position, /*read_data=*/true);
  if (state == BlockState::kUnavailable) return std::nullopt;
  if (state == BlockState::kDamaged) {
    const auto next = data.FindNextMagic(position);
    // Returning `position`, now the end of the used area, ends the scan. If a magic follows
    // instead, say at 740 for a position of 500, the 240 bytes between are freed and the scan goes
    // on at 740.
    if (next == data.used()) {
      data.SetExtent(position, data.header().count);
      return position;
    }
    return next && storage_.space.FreeBlock({position, *next - position}) ? next : std::nullopt;
  }
  block.header.ReleaseData();
  const Placement placement = Relink(block);
  if (placement == Placement::kLinked) data.CountBlocks(+1);
  return placement == Placement::kFailed ? std::nullopt : std::optional(block.extent().end());
}

}  // namespace velmora
