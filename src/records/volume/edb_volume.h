#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/volume/chain_reader.h"
#include "records/volume/chain_writer.h"
#include "records/volume/compactor.h"
#include "records/volume/defragmenter.h"
#include "records/volume/purger.h"
#include "records/volume/range_deleter.h"

namespace velmora {

// A persistent store that keeps, for each key, a chain of data blocks in time order. docs/volume-store.md describes its
// files and what survives a failure.
//
// Any thread may call. Each operation takes the volume's lock and opens the files when they are closed; none throws.
// An operation fails, with 0 or false, when the lock, the files or memory are not to be had, and every change fails on
// a read-only volume. A change that fails may still have taken effect, but never for part of a block.
class EDBVolume : public Pooled {
 public:
  struct Counters {
    uint32_t errors = 0;  // Failed verifications and damaged blocks met.
    uint32_t reads = 0;   // Of blocks with their data.
    uint32_t writes = 0;  // Of inserted blocks.
  };

  explicit EDBVolume(bool read_only) : storage_(read_only) {}
  ~EDBVolume() { storage_.Close(/*save_free_list=*/true); }

  // Comes first. `path` has no extension; `keys`, which may be null, must outlive the volume.
  bool SetName(std::string_view path, StringDictionary* keys);
  // Opens or creates the files, loads the cache, and closes them again.
  [[nodiscard]] bool Prepare();
  // False when the files could not be marked as closed cleanly. A free list that is not saved is lost with the object.
  bool CloseFiles(bool save_free_list = true);

  // Holds the lock, with the files open. A writer may go on to call any operation; a reader must call none.
  VolumeLock::Guard Lock(LockMode mode);
  // The writer's side alone: it opens nothing.
  VolumeLock::Guard LockWrite() { return lock_.Lock(LockMode::kWriter); }

  bool IsReadOnly() const { return storage_.read_only(); }
  bool SetCacheMode(CacheMode mode);
  // The live bytes that PurgeIfFull() keeps the volume below.
  bool SetSizeLimit(uint32_t bytes);
  // Lets Maintain() defragment on Saturdays.
  void set_defrag_weekly(bool on) { defrag_weekly_ = on; }

  // Keys are the ids of the dictionary, from 1.
  uint32_t KeyId(std::string_view text, bool add);
  std::string_view KeyName(uint32_t key) const { return storage_.KeyName(key); }
  // One above the highest key that has had a block.
  uint32_t GetKeyCount();
  bool HasData(uint32_t key);

  // The caller sets `ea`, the times, `dwNItems` and `data`, and sees to the order of times. The answer is the new
  // block's address. It becomes the newest, unless `dwOlder` and `dwNewer` name two adjacent blocks to put it between.
  [[nodiscard]] uint32_t AddBlock(EDBBlockHeader block, bool no_flush = false);
  [[nodiscard]] bool AddOldestBlock(EDBBlockHeader block);
  // With `check_old` the block replaced is the one with the same times, and `old_address` only a hint.
  [[nodiscard]] uint32_t ReplaceBlock(EDBBlockHeader block, uint32_t old_address, bool check_old);
  // False also when there is none.
  bool DeleteNewest(uint32_t key);
  bool DeleteKey(uint32_t key);

  // Delete the rows from `from` to `to` in a chain of TickBlock, MinuteTradeBlock or ESArrayBlock archives; for the
  // last the times are day numbers. Leading blocks that end before `skip_time` are left alone, unless all do. At a
  // block that cannot be read they stop and fail.
  [[nodiscard]] bool DeleteTicks(uint32_t key, uint32_t from, uint32_t to, uint32_t skip_time = 0);
  [[nodiscard]] bool DeleteMinuteTrades(uint32_t key, uint32_t from, uint32_t to, uint32_t skip_time = 0);
  [[nodiscard]] bool DeleteESArrays(uint32_t key, uint32_t from, uint32_t to, uint32_t skip_time = 0);

  // These fill `header` and answer the block's address, or kNoBlock. Damage leaves the key to the next VerifyIdle().
  uint32_t ReadOldest(EDBBlockHeader& header, uint32_t key, bool read_data);
  uint32_t ReadNewest(EDBBlockHeader& header, uint32_t key, bool read_data);
  // The block that holds `time`, or else one of the two around it; kBeforeOldest or kAfterNewest outside the chain.
  // Time 0 asks for the newest.
  uint32_t FindBlock(EDBBlockHeader& header, uint32_t key, uint32_t time, bool read_data, bool prefer_newer);
  // The neighbours of the block in `header`, even if they have moved since it was read. An older block that ends at or
  // before `stop_time` is not read: the answer is kReachedStopTime. `link` receives the header's `dwNewer`, if any.
  uint32_t ReadOlder(EDBBlockHeader& header, uint32_t stop_time, bool read_data);
  uint32_t ReadNewer(EDBBlockHeader& header, bool read_data, uint32_t* link = nullptr);
  void MarkKeySuspect(uint32_t key) { storage_.MarkKeySuspect(key); }

  // Spends the budget on whatever upkeep is most needed, purging apart. For the owner's idle thread.
  void Maintain(Millis budget);
  // These work in slices, with the lock free in between, and answer whether there may be more to do.
  bool VerifyIdle(Millis budget);
  bool CompactIdle(Millis budget);
  bool DefragIdle(Millis budget);
  bool PurgeIfFull(uint32_t hours, Millis budget);

  // One slice of each. Verify() checks and repairs all keys in turn, and begins a pass at most every 24 minutes.
  bool Verify(Millis budget);
  bool Compact(Millis budget);
  bool Defragment(Millis budget);
  // Deletes the oldest block of each key if it ends within `hours` of the earliest end, and that is more than 60 days
  // ago. Only for volumes whose times are ETime values: day numbers would all seem ancient.
  bool Purge(uint32_t hours, Millis budget);

  // Whether the key's links, times, checksums, index entry and samples all agree.
  [[nodiscard]] bool VerifyKeyLocked(uint32_t key);
  // Links anew the sound blocks that can be reached from either end, and answers their number (1 for key 0).
  std::optional<uint32_t> RepairKey(uint32_t key);
  // The last resorts: both scan the whole data file.
  [[nodiscard]] bool RebuildIndex();
  [[nodiscard]] bool RebuildFreeList(Millis budget);
  // Copies the keys that `keys` knows into a volume at `path`, and answers it, still open; null when it cannot be
  // written. A damaged chain is copied up to the damage.
  std::unique_ptr<EDBVolume> CopyTo(std::string_view path, StringDictionary& keys);

  // Appends a line to the text in a buffer of `size` bytes; false when not all of it fitted.
  bool FormatStatus(char* text, size_t size);
  Counters counters() const { return {storage_.errors, storage_.reads, storage_.writes}; }
  std::vector<Extent> GetFreeExtents();

 private:
  // Each runs `work` under the lock, and answers its result or an empty one. The first leaves the files as they are.
  template <class Work>
  auto Locked(Work work) -> decltype(work());
  template <class Work>
  auto Reading(Work work) -> decltype(work());
  template <class Work>
  auto Writing(Work work) -> decltype(work());
  template <class Work>
  bool InSlices(Millis budget, Millis slice, Work work);

  template <class Block>
  bool DeleteRecords(uint32_t key, DeletedRange range);
  Millis CompactIfFragmented(Millis budget);
  bool CopyKey(uint32_t key, EDBVolume& target);
  std::string StatusLine() const;

  VolumeLock lock_;
  std::mutex read_section_;  // Keeps apart two readers that are inside because one has waited out the limit.
  std::atomic<bool> defrag_weekly_ = false;

  VolumeStorage storage_;
  ChainLinks links_{storage_};
  ChainReader reader_{storage_, links_};
  ChainRepair repair_{storage_, links_};
  ChainWriter writer_{storage_, links_, repair_};
  RangeDeleter range_deleter_{storage_, links_};
  BlockMover mover_{storage_, links_, repair_};
  Compactor compactor_{storage_, mover_};
  Defragmenter defragmenter_{storage_, links_, mover_};
  Purger purger_{storage_, links_};
};

}  // namespace velmora
