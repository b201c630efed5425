#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "records/volume/data_file.h"
#include "records/volume/free_list.h"
#include "records/volume/index_file.h"

namespace velmora {

// Hands out and takes back the space of the data file, and keeps the free list in a block of key 0 while the volume is
// closed. Needs the writer's lock.
class VolumeSpace {
 public:
  static constexpr uint32_t kDefaultSizeLimit = 3'750'000'000;

  VolumeSpace(DataFile& data, IndexFile& index) : data_(data), index_(index) {}

  FreeList& free_list() { return free_; }
  const FreeList& free_list() const { return free_; }

  // The best fit among the free extents from `position` on, or else new space at the end. 0 when there is none.
  [[nodiscard]] uint32_t Allocate(uint32_t size, uint32_t position = 0);
  // Writes a complete block into new space; its address, or 0.
  [[nodiscard]] uint32_t Store(EDBBlockHeader& block);
  // Marks a block that no chain leads to as freed. Its space is reused only if the mark could be written.
  bool FreeBlock(Extent block);
  // Frees the bytes from `address` to the next that could begin a block, provided that they are not a sound block and
  // that there is such a next. Marks nothing.
  bool FreeGarbage(uint32_t address);

  // Whether the live data is so close to the size limit that old blocks should go.
  bool IsNearlyFull() const;
  void set_size_limit(uint32_t bytes) { size_limit_ = bytes; }

  // A saved list that is damaged or reaches outside the used area is ignored.
  void LoadFreeList();
  [[nodiscard]] bool SaveFreeList();
  // Lets go of the saved list, whose block becomes garbage.
  [[nodiscard]] bool DropSavedList();
  bool IsSavedList(uint32_t address) const { return saved_.length != 0 && address == saved_.start; }
  [[nodiscard]] bool SetSavedList(Extent block);

  // Takes all that lies between the blocks of keys for free. It looks at the clock every ten seconds, and leaves the
  // rest of the file out once the budget is spent.
  [[nodiscard]] bool RebuildFreeList(Millis budget);

 private:
  static constexpr uint32_t kFirstRoomThreshold = 37'500'000;

  bool IsWorthSearching(uint32_t size) const;
  void RaiseRoomThreshold();
  bool MakeRoomForSavedList();

  DataFile& data_;
  IndexFile& index_;
  FreeList free_;
  Extent saved_;  // The block of the saved list; empty when there is none.
  uint32_t size_limit_ = kDefaultSizeLimit;
  uint32_t room_threshold_ = kFirstRoomThreshold;
};

}  // namespace velmora
