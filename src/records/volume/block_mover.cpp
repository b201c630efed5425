/*
 * Relocates blocks by writing a copy, turning the links to it and only then freeing the old place.
 * CloseGap and ClaimRange take space out of the free list and rely on MoveBlock to give back what
 * it leaves empty. What turns out not to be movable is settled in place by repairing, linking or
 * freeing it. A move that fails halfway is taken back, and if that fails too, the key is marked
 * suspect.
 */
#include "records/volume/block_mover.h"

#include <algorithm>

namespace velmora {

bool BlockMover::MoveBlock(uint32_t from, Extent room) {
  EDBBlockHeader block;
  if (storage_.data.Read(block, from, /*read_data=*/true) != BlockState::kSound || !IsMovable(block, from)) {
    storage_.space.free_list().AddFreeExtent(room);
    SettleUnmovable(from);
    return false;
  }
  const uint32_t size = block.total_size();
  // Room shorter than the block ends at the block's own start, so the copy would overlap the
  // original. If the file cannot grow, the spare is 0 and the block is shifted directly over
  // itself.
  const uint32_t spare = room.length < size ? storage_.data.Append(size) : 0;
  if (spare != 0) return MoveByWayOf({spare, size}, block, room);
  return Relocate(block, from, room) && Vacate({from, size}, room);
}

// A block that would overwrite itself first goes to the end of the file, so that a linked copy exists at every moment.
bool BlockMover::MoveByWayOf(Extent spare, EDBBlockHeader& block, Extent gap) {
  DataFile& data = storage_.data;
  FreeList& free = storage_.space.free_list();
  // The end of the gap is the block's old address. Its header is marked free once the links lead
  // to the spare copy.
  if (!Relocate(block, gap.end(), spare) || !data.MarkFree(gap.end())) {
    free.AddFreeExtent(gap);
    return false;
  }
  // The gap and the old place now form one room. With a gap of 20 at 100, a block of 50 at 120
  // lands on 100 to 150, and 150 to 170 becomes free.
  if (!Relocate(block, spare.start, {gap.start, gap.length + spare.length})) return false;
  if (!free.AddFreeExtent({gap.start + spare.length, gap.length}) || !data.MarkFree(spare.start)) return false;
  // The spare was appended last, so ending the data at its start drops it again.
  data.SetExtent(spare.start, data.header().count);
  return true;
}

bool BlockMover::Relocate(EDBBlockHeader& block, uint32_t from, Extent room) {
  if (storage_.data.Write(block, room.start) && RelinkMovedBlock(block, from, room.start)) return true;
  TakeBackMove(block, from, room);
  return false;
}

// A block of key 0 belongs to no chain, so only the saved list can move among those. A block that
// overlaps free space is refused whatever its links say.
bool BlockMover::IsMovable(const EDBBlockHeader& block, uint32_t address) const {
  if (storage_.space.free_list().OverlapsFree({address, block.total_size()})) return false;
  return block.ea == 0 ? storage_.space.IsSavedList(address) : links_.IsLinked(block, address);
}

void BlockMover::SettleUnmovable(uint32_t address) {
  PlacedBlock block{address};
  if (Examine(address, block.header) != Finding::kLiveBlock) return;
  if (block.header.ea != 0) repair_.VerifyOrRepair(block.header.ea, "Verify2 failed in %s for %s (%d)\n");
  // The repair may have freed the block. If not, it may have changed its links, so the header is
  // read again below.
  if (storage_.space.free_list().Holding(address)) return;

  const BlockState state = storage_.data.Read(block.header, address, /*read_data=*/true);
  if (state == BlockState::kDamaged && (!storage_.space.IsSavedList(address) || storage_.space.DropSavedList())) {
    ++storage_.errors;
    // A sound header in free space would mislead a scan of the file.
    if (storage_.data.MarkFree(address)) storage_.space.FreeGarbage(address);
  }
  if (state != BlockState::kSound) return;
  // The data is sound, so its space must not be handed out again while the block is kept or
  // linked.
  storage_.space.free_list().RemoveOverlapping(block.extent());
  // The repair has put the block back into its chain. It stays here, since the room meant for it
  // has already been given back.
  if (IsMovable(block.header, address)) return;
  // An interrupted change has left the block outside its chain.
  if (links_.LinkBlockByTime(block.header, address, /*update_cache=*/false) == ChainLinks::Placement::kRefused) {
    ++storage_.errors;
    storage_.space.FreeBlock(block.extent());
  }
}

bool BlockMover::RelinkMovedBlock(const EDBBlockHeader& block, uint32_t from, uint32_t to) {
  if (block.ea == 0) return storage_.space.SetSavedList({to, block.total_size()});
  if (!links_.Link(block, to)) return false;
  storage_.cache.MoveSample(block.ea, block.dwTimeA, from, to);
  return true;
}

void BlockMover::TakeBackMove(EDBBlockHeader& block, uint32_t from, Extent room) {
  // A copy in shorter room has covered part of the original, which must be written again from
  // memory before links lead back to it.
  const bool overwritten = room.length < block.total_size();
  if ((!overwritten || storage_.data.Write(block, from)) && RelinkMovedBlock(block, room.start, from)) {
    storage_.space.FreeBlock(room);
  } else {
    // Something may still lead to the copy, so its room is not freed.
    storage_.MarkKeySuspect(block.ea);
  }
}

bool BlockMover::Vacate(Extent old, Extent room) {
  FreeList& free = storage_.space.free_list();
  const uint32_t copy_end = room.start + old.length;
  // The block slid down by the length of the room, so just as much comes free behind the copy.
  if (room.length < old.length) return free.AddFreeExtent({copy_end, room.length});
  free.AddFreeExtent({copy_end, room.length - old.length});
  if (room.start > old.start) return storage_.space.FreeBlock(old);
  return storage_.data.MarkFree(old.start) && free.AddFreeExtent(old);
}

bool BlockMover::CloseGap(Extent gap) {
  // The extent must leave the list first, because MoveBlock adds whatever remains of it again.
  storage_.space.free_list().RemoveFreeNode(gap);
  return MoveBlock(gap.end(), gap);
}

BlockMover::Finding BlockMover::Examine(uint32_t address, EDBBlockHeader& block) {
  VolumeSpace& space = storage_.space;
  if (storage_.data.Read(block, address, /*read_data=*/false) != BlockState::kSound) {
    ++storage_.errors;
    if (space.IsSavedList(address) && !space.DropSavedList()) return Finding::kFailure;
    return space.FreeGarbage(address) ? Finding::kNowFree : Finding::kFailure;
  }
  // A live block here has a sound header and a key, or is the saved list. Whether its chain leads
  // to it is left to IsMovable.
  if (block.ea != 0 || space.IsSavedList(address)) return Finding::kLiveBlock;
  // Only sound data proves that nothing has been put into the stray block's space since.
  const bool whole = storage_.data.Read(block, address, /*read_data=*/true) == BlockState::kSound;
  const bool freed = whole ? space.FreeBlock({address, block.total_size()}) : space.FreeGarbage(address);
  return freed ? Finding::kNowFree : Finding::kFailure;
}

bool BlockMover::ClaimRange(Extent range) {
  FreeList& free = storage_.space.free_list();
  const uint32_t used = storage_.data.used();
  // The sum is taken in 64 bits, so that a range past the 32-bit limit is refused instead of
  // wrapping.
  if (uint64_t{range.start} + range.length > UINT32_MAX) return false;
  if (range.end() > used) {
    const Extent added{used, range.end() - used};
    if (storage_.data.Append(added.length) == 0 || !free.AddFreeExtent(added)) return false;
  }
  for (uint32_t position = range.start; position < range.end();) {
    if (const auto extent = free.Holding(position)) {
      const uint32_t end = std::min(extent->end(), range.end());
      free.RemoveFreeNode(*extent);
      // Parts outside the range go back: for a range from 100 to 200 and a free extent from 80 to
      // 130, 80 to 100 is returned and the walk goes on at 130.
      free.AddFreeExtent({extent->start, position - extent->start});
      free.AddFreeExtent({end, extent->end() - end});
      position = end;
    } else if (!Evict(position, range.end())) {
      free.AddFreeExtent({range.start, position - range.start});
      return false;
    }
  }
  return true;
}

bool BlockMover::Evict(uint32_t address, uint32_t range_end) {
  EDBBlockHeader block;
  const Finding finding = Examine(address, block);
  // Space that Examine has just freed needs no move.
  if (finding != Finding::kLiveBlock) return finding == Finding::kNowFree;
  const uint32_t to = storage_.space.Allocate(block.total_size(), range_end);
  return to != 0 && MoveBlock(address, {to, block.total_size()});
}

}  // namespace velmora
