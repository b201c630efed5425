/*
 * Manages the space of the data file: requests are met from the free list or by appending, and
 * freed blocks return to the list. While the volume is closed the list lives in a block of its
 * own, which the index finds under key 0 and saved_ remembers. LoadFreeList() and SaveFreeList()
 * move it between memory and that block, and RebuildFreeList() derives it anew from the gaps
 * between blocks. Address 0 stands for failure throughout.
 */
#include "records/volume/volume_space.h"

#include <algorithm>
#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

constexpr uint32_t kRoomCap = 112'500'000;
constexpr uint64_t kSearchedMeans = 10;
constexpr uint32_t kSavedExtentSize = 8;
constexpr uint32_t kStateOffset = 1;
constexpr Millis kBudgetCheckPeriod = 10'000;

}  // namespace

uint32_t VolumeSpace::Allocate(uint32_t size, uint32_t position) {
  uint32_t address = 0;
  if (IsWorthSearching(size)) {
    address = free_.AllocFromFree(position, size);
    if (address == 0) RaiseRoomThreshold();
  }
  if (address == 0) address = data_.Append(size);
  if (address != 0) data_.CountBlocks(+1);
  return address;
}

bool VolumeSpace::IsWorthSearching(uint32_t size) const {
  // Only sizes below ten times the mean free extent are searched for. With 1000 bytes in 4 extents
  // the bound is 1000 * 10 / 4 = 2500, so 2499 is searched for and 2500 goes straight to the end
  // of the file.
  return free_.count() != 0 && size < free_.bytes() * kSearchedMeans / free_.count();
}

// Free space that fits nothing is no room.
void VolumeSpace::RaiseRoomThreshold() {
  const uint64_t bytes = free_.bytes();
  // The threshold only rises, to a fifth more than the free bytes that did not help: 50,000,000
  // free bytes make it 60,000,000.
  if (bytes > room_threshold_) room_threshold_ = static_cast<uint32_t>(std::min<uint64_t>(bytes + bytes / 5, kRoomCap));
}

bool VolumeSpace::IsNearlyFull() const {
  const uint32_t live = data_.used() - free_.bytes();
  // The min() keeps the subtraction from wrapping once the live data exceeds the limit. With the
  // default limit and first threshold, the answer turns true at 3,712,500,000 live bytes.
  return size_limit_ - std::min(live, size_limit_) <= room_threshold_;
}

uint32_t VolumeSpace::Store(EDBBlockHeader& block) {
  const uint32_t address = block.IsComplete() ? Allocate(block.total_size()) : 0;
  if (address == 0 || data_.Write(block, address)) return address;
  // The header may have been written, and a sound one in free space would mislead a scan of the file.
  if (!FreeBlock({address, block.total_size()})) free_.AddFreeExtent({address, block.total_size()});
  // Takes back the block that Allocate() counted.
  data_.CountBlocks(-1);
  return 0;
}

bool VolumeSpace::FreeBlock(Extent block) {
  // The mark goes one byte past the start, except in an extent of a single byte, where that would
  // already be outside it.
  return data_.MarkFree(block.start + (block.length > kStateOffset ? kStateOffset : 0)) && free_.AddFreeExtent(block);
}

bool VolumeSpace::FreeGarbage(uint32_t address) {
  EDBBlockHeader block;
  if (data_.Read(block, address, /*read_data=*/true) != BlockState::kDamaged) return false;
  const auto end = data_.FindNextMagic(address);
  return end && *end < data_.used() && free_.AddFreeExtent({address, *end - address});
}

void VolumeSpace::LoadFreeList() {
  const uint32_t address = index_.GetIndexWord(0, IndexWord::kOldest).value_or(0);
  EDBBlockHeader block;
  if (data_.ReadOfKey(block, 0, address, /*read_data=*/true) != BlockState::kSound) return;
  const Extent saved{address, block.total_size()};

  ByteReader in(block.data);
  for (uint32_t left = block.dwNItems; left > 0 && in.ok(); --left) {
    const Extent extent{.start = in.U32(), .length = in.U32()};
    // The sum is made in 64 bits, since a damaged start and length could wrap in 32 and seem to
    // fit.
    if (extent.start < VolumeFile::kHeaderSize || uint64_t{extent.start} + extent.length > data_.used()) in.Fail();
    if (in.ok()) free_.AddFreeExtent(extent);
  }
  // One bad extent discards the whole list, and so does a list that calls its own block free,
  // because that block could then be handed out while still in use.
  if (!in.ok() || free_.OverlapsFree(saved)) return free_.Clear();
  saved_ = saved;
  free_.set_dirty(false);
}

bool VolumeSpace::SaveFreeList() {
  if (!MakeRoomForSavedList()) return false;
  EDBBlockHeader block;
  // The count is read only after room has been made, because freeing the old block and allocating
  // a new one both change the list.
  block.dwNItems = free_.count();
  block.data.resize(saved_.length - EDBBlockHeader::kSize);
  ByteWriter out(block.data);
  for (const Extent extent : free_.ToVector()) out.U32(extent.start).U32(extent.length);
  if (!out.ok() || !data_.Write(block, saved_.start)) return false;
  free_.set_dirty(false);
  return true;
}

bool VolumeSpace::MakeRoomForSavedList() {
  const uint64_t needed = uint64_t{free_.count()} * kSavedExtentSize;
  if (EDBBlockHeader::kSize + needed <= saved_.length) return true;
  if (2 * needed > EDBBlockHeader::kMaxDataLength) return false;

  const Extent old = saved_;
  // The index lets go of the block before it is freed. A failure in between then leaves unused
  // space, not an entry that leads to space given to others.
  if (old.length != 0 && !(DropSavedList() && FreeBlock(old))) return false;
  // Room for twice the present list spares a move at each small growth: 100 extents need 800 bytes
  // and get 1600, enough for 200.
  const auto size = static_cast<uint32_t>(EDBBlockHeader::kSize + 2 * needed);
  const uint32_t address = Allocate(size);
  return address != 0 && SetSavedList({address, size});
}

bool VolumeSpace::DropSavedList() { return SetSavedList({}); }

bool VolumeSpace::SetSavedList(Extent block) {
  if (!index_.SetEntry(0, block.start, block.start, 0)) return false;
  saved_ = block;
  return true;
}

bool VolumeSpace::RebuildFreeList(Millis budget) {
  // The saved list is not a block of a key, so the scan takes its space for free; the index must
  // no longer point there.
  if (!DropSavedList()) return false;
  free_.Clear();
  const Deadline deadline = Deadline::After(budget);
  Deadline next_check = Deadline::After(kBudgetCheckPeriod);
  EDBBlockHeader block;
  for (uint32_t position = VolumeFile::kHeaderSize; position < data_.used();) {
    const auto address = data_.FindKeyedBlock(position, block);
    // The gap before each block found becomes free. From position 20, a block of 50 bytes at 100
    // frees 20 to 99, and the scan goes on at 150. An address equal to the used size means that no
    // further block follows.
    if (!address || !free_.AddFreeExtent({position, *address - position})) return false;
    if (*address == data_.used()) break;
    position = *address + block.total_size();
    if (!next_check.HasPassed()) continue;
    // Running out of budget is still a success: the list is merely incomplete, and the space left
    // out is not reused.
    if (deadline.HasPassed()) break;
    next_check = Deadline::After(kBudgetCheckPeriod);
  }
  return true;
}

}  // namespace velmora
