/*
 * Puts the parts of a volume behind its locks. Calls that read or change blocks wrap their work in
 * Reading() or Writing(), which open the files through Lock() and turn failure into an empty
 * result such as false or 0; Locked() serves settings, closing and status. Background upkeep
 * enters at Maintain(), which shares a time budget among compacting, defragmenting and verifying.
 * InSlices() spends each share in short turns and gives up the lock between them.
 */
#include "records/volume/edb_volume.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "foundation/text.h"
#include "platform/priority_guard.h"
#include "records/minute_trade_block.h"
#include "records/tick_block.h"

namespace velmora {
namespace {

constexpr Millis kNamedWaitLimit = 120'000;
constexpr Millis kSlice = 200;
constexpr Millis kPurgeSlice = 500;
constexpr Millis kQuietPeriod = 10'000;
constexpr uint32_t kTooManyExtents = 100'000;
constexpr uint32_t kFragmentedMeanExtent = 1024;
constexpr Millis kLeastSharedBudget = 2000;
constexpr uint32_t kSaturday = 6;

template <class Work>
auto UnlessMemoryFails(Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

VolumeLock::Guard EDBVolume::Lock(LockMode mode) {
  auto guard = lock_.Lock(mode);
  // Threads that come in together must not open the files at the same time. The section is left on
  // return, before Reading() enters it.
  const std::lock_guard section(read_section_);
  if (guard && !UnlessMemoryFails([&] { return storage_.Open(mode); })) guard.Unlock();
  return guard;
}

template <class Work>
auto EDBVolume::Locked(Work work) -> decltype(work()) {
  // A read-only volume is not turned away here, unlike in Writing().
  const auto guard = LockWrite();
  if (!guard) return {};
  return UnlessMemoryFails(work);
}

template <class Work>
auto EDBVolume::Reading(Work work) -> decltype(work()) {
  const auto guard = Lock(LockMode::kReader);
  if (!guard) return {};
  // Reads through this object run one at a time, whatever the lock allows.
  const std::lock_guard section(read_section_);
  return UnlessMemoryFails(work);
}

template <class Work>
auto EDBVolume::Writing(Work work) -> decltype(work()) {
  if (IsReadOnly()) return {};
  const auto guard = Lock(LockMode::kWriter);
  if (!guard) return {};
  return UnlessMemoryFails(work);
}

template <class Work>
bool EDBVolume::InSlices(Millis budget, Millis slice, Work work) {
  // An idle thread must not be starved while it holds the lock.
  const PriorityGuard priority(PriorityGuard::Level::kNormal);
  bool more = !IsReadOnly();
  // The budget is counted in slices, not in time measured: 500 ms at 200 each give two turns and
  // leave 100 unused. True means that the budget ran out first; below one slice nothing runs, and
  // a writable volume still gets true.
  for (; more && budget >= slice; budget -= slice) more = Writing(work);
  return more;
}

bool EDBVolume::SetName(std::string_view path, StringDictionary* keys) {
  lock_.set_wait_limit(kNamedWaitLimit);
  return Locked([&] { return storage_.SetName(path, keys); });
}

bool EDBVolume::Prepare() {
  return Locked([&] {
    if (!storage_.Open(LockMode::kWriter)) return false;
    // A read-only volume must leave a faulty file of samples in place.
    storage_.cache.Load(/*may_delete=*/!IsReadOnly());
    return storage_.Close(/*save_free_list=*/true);
  });
}

bool EDBVolume::CloseFiles(bool save_free_list) {
  return Locked([&] { return storage_.Close(save_free_list); });
}

bool EDBVolume::SetCacheMode(CacheMode mode) {
  const auto guard = LockWrite();
  if (guard) storage_.cache.set_mode(mode);
  return static_cast<bool>(guard);
}

bool EDBVolume::SetSizeLimit(uint32_t bytes) {
  const auto guard = LockWrite();
  if (guard) storage_.space.set_size_limit(bytes);
  return static_cast<bool>(guard);
}

uint32_t EDBVolume::KeyId(std::string_view text, bool add) {
  return storage_.keys() ? storage_.keys()->FindOrAdd(text, add) : 0;
}

uint32_t EDBVolume::GetKeyCount() {
  return Reading([&] { return storage_.index.count(); });
}

bool EDBVolume::HasData(uint32_t key) {
  return Reading([&] { return reader_.HasData(key); });
}

uint32_t EDBVolume::AddBlock(EDBBlockHeader block, bool no_flush) {
  // The block came by value, so what the writer does to it stays out of the caller's copy.
  return Writing([&] { return writer_.AddBlock(block, no_flush); });
}

bool EDBVolume::AddOldestBlock(EDBBlockHeader block) {
  return Writing([&] { return writer_.AddOldestBlock(block); });
}

uint32_t EDBVolume::ReplaceBlock(EDBBlockHeader block, uint32_t old_address, bool check_old) {
  return Writing([&] { return writer_.ReplaceBlock(block, old_address, check_old); });
}

bool EDBVolume::DeleteNewest(uint32_t key) {
  return Writing([&] { return writer_.DeleteNewest(key); });
}

bool EDBVolume::DeleteKey(uint32_t key) {
  return Writing([&] { return writer_.DeleteKey(key); });
}

template <class Block>
bool EDBVolume::DeleteRecords(uint32_t key, DeletedRange range) {
  return Writing([&] {
    Block stored;
    Block kept;
    return range_deleter_.DeleteRange(key, range, stored, kept);
  });
}

bool EDBVolume::DeleteTicks(uint32_t key, uint32_t from, uint32_t to, uint32_t skip_time) {
  return DeleteRecords<TickBlock>(key, {from, to, skip_time});
}

bool EDBVolume::DeleteMinuteTrades(uint32_t key, uint32_t from, uint32_t to, uint32_t skip_time) {
  return DeleteRecords<MinuteTradeBlock>(key, {from, to, skip_time});
}

bool EDBVolume::DeleteESArrays(uint32_t key, uint32_t from, uint32_t to, uint32_t skip_time) {
  return Writing([&] { return range_deleter_.DeleteRangeESArray(key, {from, to, skip_time}); });
}

uint32_t EDBVolume::ReadOldest(EDBBlockHeader& header, uint32_t key, bool read_data) {
  return Reading([&] { return reader_.ReadOldest(header, key, read_data); });
}

uint32_t EDBVolume::ReadNewest(EDBBlockHeader& header, uint32_t key, bool read_data) {
  return Reading([&] { return reader_.ReadNewest(header, key, read_data); });
}

uint32_t EDBVolume::FindBlock(EDBBlockHeader& header, uint32_t key, uint32_t time, bool read_data, bool prefer_newer) {
  return Reading([&] { return reader_.FindBlock(header, key, time, read_data, prefer_newer); });
}

uint32_t EDBVolume::ReadOlder(EDBBlockHeader& header, uint32_t stop_time, bool read_data) {
  return Reading([&] { return reader_.ReadOlder(header, stop_time, read_data); });
}

uint32_t EDBVolume::ReadNewer(EDBBlockHeader& header, bool read_data, uint32_t* link) {
  // Taken before the read, which may replace the header, and so passed on even if the read fails.
  if (link && header.dwNewer != kNoBlock) *link = header.dwNewer;
  return Reading([&] { return reader_.ReadNewer(header, read_data); });
}

void EDBVolume::Maintain(Millis budget) {
  const Millis rest = CompactIfFragmented(budget);
  if (Locked([&] { return repair_.full_verify_pending(); })) {
    VerifyIdle(rest);
    return;
  }
  // Routine work waits while the volume is in use; the two steps above do not.
  if (lock_.WasReadWithin(kQuietPeriod)) return;

  // Three quarters go to moving blocks and the rest to verifying: 4000 ms give 3000 and 1000, or
  // 15 and 5 slices. The product is formed in 64 bits so that a large budget does not wrap.
  const auto part = static_cast<Millis>(uint64_t{rest} * 3 / 4);
  if (defrag_weekly_ && ETime::FromUtcFields(Clock::Utc()).weekday() == kSaturday) {
    DefragIdle(part);
  } else {
    CompactIdle(part);
  }
  VerifyIdle(rest - part);
}

// Answers the budget that is left for other work.
Millis EDBVolume::CompactIfFragmented(Millis budget) {
  const FreeList& free = storage_.space.free_list();
  // If the lock cannot be had, both are 0, which counts as not fragmented.
  const auto [extents, bytes] = Locked([&] { return std::pair(free.count(), free.bytes()); });
  if (extents > kTooManyExtents) {
    CompactIdle(budget);
    return budget;
  }
  // The mean size decides: 10 extents with 10,000 bytes average 1000 and are fragmented, with
  // 10,240 they are not.
  const bool fragmented = extents != 0 && bytes / extents < kFragmentedMeanExtent;
  // Half is charged only if compaction still has work when its share runs out; if it is not due or
  // ends early, the whole budget stays for the rest.
  return fragmented && budget > kLeastSharedBudget && CompactIdle(budget / 2) ? budget / 2 : budget;
}

bool EDBVolume::VerifyIdle(Millis budget) {
  // Suspect keys go first; the general check runs only in a turn where VerifyOneSuspect() answers
  // false.
  return InSlices(budget, kSlice, [&] { return repair_.VerifyOneSuspect() || repair_.Verify(kSlice); });
}

bool EDBVolume::CompactIdle(Millis budget) {
  return Locked([&] { return compactor_.IsDue(); }) &&
         InSlices(budget, kSlice, [&] { return compactor_.Compact(kSlice); });
}

bool EDBVolume::DefragIdle(Millis budget) {
  return InSlices(budget, kSlice, [&] { return defragmenter_.Defragment(kSlice); });
}

bool EDBVolume::PurgeIfFull(uint32_t hours, Millis budget) {
  // Fullness is asked again in each slice, so purging stops once the volume is no longer nearly
  // full.
  return InSlices(budget, kPurgeSlice,
                  [&] { return storage_.space.IsNearlyFull() && purger_.Purge(hours, kPurgeSlice); });
}

// The whole budget is spent under one hold of the lock, unlike in VerifyIdle(); the next three
// calls do the same.
bool EDBVolume::Verify(Millis budget) {
  return Writing([&] { return repair_.Verify(budget); });
}

bool EDBVolume::Compact(Millis budget) {
  return Writing([&] { return compactor_.Compact(budget); });
}

bool EDBVolume::Defragment(Millis budget) {
  return Writing([&] { return defragmenter_.Defragment(budget); });
}

bool EDBVolume::Purge(uint32_t hours, Millis budget) {
  return Writing([&] { return purger_.Purge(hours, budget); });
}

bool EDBVolume::VerifyKeyLocked(uint32_t key) {
  return Reading([&] { return repair_.VerifyChain(key); });
}

std::optional<uint32_t> EDBVolume::RepairKey(uint32_t key) {
  return Writing([&] { return repair_.RepairKey(key); });
}

bool EDBVolume::RebuildIndex() {
  const PriorityGuard priority(PriorityGuard::Level::kHighest);
  return Writing([&] {
    defragmenter_.Restart();
    return repair_.RebuildIndex();
  });
}

bool EDBVolume::RebuildFreeList(Millis budget) {
  const PriorityGuard priority(PriorityGuard::Level::kHighest);
  return Writing([&] {
    // resume_ is a position in the old list and means nothing in a new one.
    compactor_.Restart();
    return storage_.space.RebuildFreeList(budget);
  });
}

std::unique_ptr<EDBVolume> EDBVolume::CopyTo(std::string_view path, StringDictionary& keys) {
  auto target = std::make_unique<EDBVolume>(/*read_only=*/false);
  // A volume's own path is refused, as copying needs the target's write lock and this volume's
  // read lock together.
  if (!target || path == storage_.name() || !target->SetName(path, &keys)) return nullptr;
  const bool copied = target->Writing([&] {
    return Reading([&] {
      const uint32_t end = storage_.keys() ? storage_.keys()->next_id() : 0;
      for (uint32_t key = 1; key < end; ++key) {
        if (!CopyKey(key, *target)) return false;
      }
      return true;
    });
  });
  return copied ? std::move(target) : nullptr;
}

// The locks of both volumes are held.
bool EDBVolume::CopyKey(uint32_t key, EDBVolume& target) {
  const uint32_t target_key = target.KeyId(KeyName(key), /*add=*/false);
  // A key that the target's dictionary lacks is skipped and does not count as a failure.
  if (target_key == 0) return true;
  ChainWalk walk = storage_.WalkFromOldest(key, /*read_data=*/true);
  while (walk.Next()) {
    EDBBlockHeader& block = walk.block();
    block.ea = target_key;
    // The links are addresses in this volume and mean nothing in the target.
    block.dwOlder = block.dwNewer = 0;
    if (target.writer_.AddBlock(block, /*no_flush=*/false) == 0) return false;
  }
  // The blocks before a break are in the target by now. Damage only marks the key and lets the
  // copy go on; a failed read ends it.
  if (walk.broken()) MarkKeySuspect(key);
  return walk.state() != BlockState::kUnavailable;
}

bool EDBVolume::FormatStatus(char* text, size_t size) {
  // The line goes behind the text already there: with 30 characters in a buffer of 100, 70 bytes
  // are left, the terminator among them.
  char* const end = text ? std::find(text, text + size, '\0') : nullptr;
  return end && Locked([&] { return CopyText(end, text + size - end, StatusLine()); });
}

std::string EDBVolume::StatusLine() const {
  // No lock is taken here; FormatStatus() holds it.
  const FreeList& free = storage_.space.free_list();
  const int32_t open = storage_.data.is_open();
  const int32_t clean = storage_.data.header().closed_cleanly && storage_.index.header().closed_cleanly;
  const std::string purge_base = purger_.base() == ETime() ? "" : purger_.base().Format();
  return Format("%20s %c %4x %d %6d(e=%2d,c=%6d) %6d %6d %8d %u %10u %s\n", storage_.name(), IsReadOnly() ? 'R' : 'W',
                open, clean, repair_.verify_cursor(), storage_.errors.load(), storage_.cache.CountSamples(),
                compactor_.resume(), free.count(), free.bytes(), defragmenter_.cursor(), storage_.data.used(),
                std::string_view(purge_base));
}

std::vector<Extent> EDBVolume::GetFreeExtents() {
  // A copy, to be used after the lock is gone; it is also empty when the lock or memory cannot be
  // had.
  return Reading([&] { return storage_.space.free_list().ToVector(); });
}

}  // namespace velmora
