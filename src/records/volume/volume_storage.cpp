/*
 * Opens, loads and closes a volume's data and index files as a pair, and keeps the marks that tell
 * whether they were closed cleanly. Open() loads the headers, index and free list once; later
 * openings reuse them through loaded_ unless a file had to be created. Before a writer proceeds,
 * BeginWriting() clears both marks on disk, and Close() sets them again as its last write. If
 * either mark is missing at the next load, the data file is recovered.
 */
#include "records/volume/volume_storage.h"

#include <iterator>
#include <new>

namespace velmora {
namespace {

constexpr std::string_view kDataExtension = ".EDB";
constexpr std::string_view kIndexExtension = ".EIX";
constexpr std::string_view kCacheExtension = ".EBC";

}  // namespace

VolumeStorage::VolumeStorage(bool read_only) : read_only_(read_only) {
  if (read_only) data.ReadBeyondUsedArea();
}

bool VolumeStorage::SetName(std::string_view path, StringDictionary* keys) {
  // What has been loaded belongs to the files of the old name and is not read again while loaded_
  // is set.
  if (loaded_) return false;
  name_ = path;
  keys_ = keys;
  cache.set_path(PathOf(kCacheExtension));
  return true;
}

std::string VolumeStorage::PathOf(std::string_view extension) const { return std::string(name_).append(extension); }

bool VolumeStorage::Open(LockMode mode) {
  const bool wants_to_write = mode == LockMode::kWriter && !read_only_;
  if (loaded_ && data.is_open() && (writing_ || !wants_to_write)) return true;
  Close(/*save_free_list=*/true);  // What a reader has opened, a writer opens anew.
  // OpenFiles() must run before loaded_ is tested, since it resets the flag when it creates a
  // file.
  if (!name_.empty() && OpenFiles() && (loaded_ || Load()) && (!wants_to_write || BeginWriting())) return true;
  data.Close();
  index.Close();
  return false;
}

bool VolumeStorage::OpenFiles() {
  const std::string data_path = PathOf(kDataExtension);
  const std::string index_path = PathOf(kIndexExtension);
  if (read_only_) return data.Open(data_path, OpenMode::kRead) && index.Open(index_path, OpenMode::kRead);
  if (!Files().Exists(data_path)) return CreateFiles();
  if (!data.Open(data_path, OpenMode::kUpdate)) return false;
  if (Files().Exists(index_path)) return index.Open(index_path, OpenMode::kUpdate);
  loaded_ = false;
  // The new index gets a default header marked as not closed cleanly, which makes Load() recover
  // the volume even if the data file was closed well.
  return index.Open(index_path, OpenMode::kCreateNew) && index.ReadHeader() && index.WriteHeader(false);
}

// The data file comes first and must be new, so that the index of an existing volume is never emptied.
bool VolumeStorage::CreateFiles() {
  loaded_ = false;
  return data.Open(PathOf(kDataExtension), OpenMode::kCreateNew) &&
         index.Open(PathOf(kIndexExtension), OpenMode::kCreate) && data.ReadHeader() && index.ReadHeader() &&
         data.WriteHeader(false) && index.WriteHeader(false);
}

bool VolumeStorage::Load() {
  if (!data.ReadHeader() || !index.ReadHeader() || !index.LoadNewest()) return false;
  space.free_list() = FreeList();
  // Both marks are needed, because the saved free list is found through the index but describes
  // the data file.
  if (data.header().closed_cleanly && index.header().closed_cleanly) {
    // Otherwise Recover() takes over, and the saved list is dropped as possibly out of date. A
    // read-only volume skips the drop, which would write to the index.
    space.LoadFreeList();
  } else if (!data.Recover() || (!read_only_ && !space.DropSavedList())) {
    return false;
  }
  loaded_ = true;
  return true;
}

bool VolumeStorage::BeginWriting() {
  // The flush brings the cleared marks to the disk before any change that they must warn of. Once
  // writing_ is set, further calls do nothing until Close() resets it.
  writing_ = writing_ || (data.WriteHeader(false) && index.WriteHeader(false) && Flush());
  return writing_;
}

bool VolumeStorage::Close(bool save_free_list) {
  bool clean = false;
  try {
    // A volume that is read-only or not open has nothing to finish and counts as clean; open files
    // that never finished loading do not.
    clean = read_only_ || !data.is_open() || (loaded_ && FinishWriting(save_free_list));
  } catch (const std::bad_alloc&) {
    // The next to open the files recovers them.
  }
  data.Close();
  index.Close();
  writing_ = false;
  return clean;
}

bool VolumeStorage::FinishWriting(bool save_free_list) {
  if (space.free_list().dirty()) {
    // A saved list that is out of date would hand out the space of live blocks.
    if (!BeginWriting() || !((save_free_list && space.SaveFreeList()) || space.DropSavedList())) return false;
  }
  cache.Save();
  // The contents are flushed before the marks are written, so that a mark of clean closing does
  // not reach the disk ahead of what it vouches for.
  return (!writing_ || Flush()) && data.WriteHeader(true) && index.WriteHeader(true);
}

ChainWalk VolumeStorage::WalkFromNewest(uint32_t key, bool read_data) const {
  return {data, key, index.newest(key), ChainWalk::kToOlder, read_data};
}

ChainWalk VolumeStorage::WalkFromOldest(uint32_t key, bool read_data) const {
  return {data, key, index.GetIndexWord(key, IndexWord::kOldest), ChainWalk::kToNewer, read_data};
}

void VolumeStorage::RebuildSamples(uint32_t key) {
  cache.RebuildKey(data, key, index.GetIndexWord(key, IndexWord::kOldest).value_or(0));
}

void VolumeStorage::MarkKeySuspect(uint32_t key) {
  const std::lock_guard lock(suspect_section_);
  try {
    if (key != 0) suspect_keys_.insert(key);
  } catch (const std::bad_alloc&) {
    // The key still has its turn in the regular verification.
  }
}

std::optional<uint32_t> VolumeStorage::TakeSuspectKey() {
  const std::lock_guard lock(suspect_section_);
  if (suspect_keys_.empty()) return std::nullopt;
  // The last element is the highest key. The check for an empty set must come first, as there is
  // no element before end() then.
  return suspect_keys_.extract(std::prev(suspect_keys_.end())).value();
}

}  // namespace velmora
