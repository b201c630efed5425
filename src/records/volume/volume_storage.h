#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/memory.h"
#include "foundation/string_dictionary.h"
#include "records/volume/chain_walk.h"
#include "records/volume/data_file.h"
#include "records/volume/edb_cache_file.h"
#include "records/volume/index_file.h"
#include "records/volume/volume_lock.h"
#include "records/volume/volume_space.h"

namespace velmora {

// The three files of a volume, opened and closed together, and the state that all work on them shares.
// The volume's lock covers it, except for the counters and the suspect keys.
class VolumeStorage {
 public:
  explicit VolumeStorage(bool read_only);

  bool read_only() const { return read_only_; }
  std::string_view name() const { return name_; }
  // Refused once files have been loaded.
  bool SetName(std::string_view path, StringDictionary* keys);
  StringDictionary* keys() const { return keys_; }
  std::string_view KeyName(uint32_t key) const { return keys_ ? keys_->GetText(key) : ""; }

  // Makes sure that the files are open. For a writer the disk then says that they were not closed cleanly.
  [[nodiscard]] bool Open(LockMode mode);
  // The files are closed in any case; false when they could not be marked as closed cleanly.
  bool Close(bool save_free_list);
  [[nodiscard]] bool Flush() { return data.Flush() && index.Flush(); }

  ChainWalk WalkFromNewest(uint32_t key, bool read_data) const;
  ChainWalk WalkFromOldest(uint32_t key, bool read_data) const;
  void RebuildSamples(uint32_t key);

  void MarkKeySuspect(uint32_t key);
  // The highest first.
  std::optional<uint32_t> TakeSuspectKey();

  DataFile data;
  IndexFile index;
  VolumeSpace space{data, index};
  EDBCacheFile cache;

  std::atomic<uint32_t> errors = 0;  // Failed verifications and damaged blocks met.
  std::atomic<uint32_t> reads = 0;   // Of blocks with their data.
  std::atomic<uint32_t> writes = 0;  // Of inserted blocks.

 private:
  std::string PathOf(std::string_view extension) const;
  bool OpenFiles();
  bool CreateFiles();
  bool Load();
  bool BeginWriting();
  bool FinishWriting(bool save_free_list);

  const bool read_only_;
  EString name_;
  StringDictionary* keys_ = nullptr;
  bool loaded_ = false;
  bool writing_ = false;

  std::mutex suspect_section_;
  ESet<uint32_t> suspect_keys_;
};

}  // namespace velmora
