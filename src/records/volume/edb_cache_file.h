#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/byte_reader.h"
#include "foundation/memory.h"
#include "records/volume/data_file.h"

namespace velmora {

enum class CacheMode : uint8_t {
  kOff = 0,
  kMaintain = 1,  // The samples and their file are kept up to date.
  kLookUp = 2,    // FindBlock() also uses them.
};

// The first time and the address of every tenth block of each chain, so that a search by time has only a few blocks to
// walk. The samples are hints: whoever uses one checks it, and their ".EBC" file is deleted at the first fault.
// While the mode is kOff, nothing is noted, checked or saved. The volume's lock covers it.
class EDBCacheFile {
 public:
  struct Sample {
    uint32_t time = 0;
    uint32_t address = 0;
    bool operator==(const Sample&) const = default;
  };

  void set_path(std::string_view path) { path_ = path; }
  CacheMode mode() const { return mode_; }
  void set_mode(CacheMode mode) { mode_ = mode; }
  uint32_t CountSamples() const;

  // These follow a change of a chain that has been made already, so they never fail: a sample is dropped instead.
  void AddSample(uint32_t key, uint32_t time, uint32_t address);
  void RemoveSample(uint32_t key, uint32_t time, uint32_t address);
  void MoveSample(uint32_t key, uint32_t time, uint32_t old_address, uint32_t new_address);
  void DropKey(uint32_t key);
  void Clear();

  // The later one on a tie. For a time before all samples the answer is some sample after it.
  std::optional<Sample> FindNearest(uint32_t key, uint32_t time) const;

  // False for an empty or broken chain.
  bool RebuildKey(const DataFile& data, uint32_t key, uint32_t oldest);
  // Drops the key's samples unless every one leads to the block that it names.
  bool VerifyKey(const DataFile& data, uint32_t key);

  // The samples before a fault stay. Changes that have not been saved yet are not overwritten.
  void Load(bool may_delete);
  void Save();

 private:
  using KeySamples = EVector<Sample>;  // By time.

  uint8_t Phase(uint32_t key) const { return key < phase_.size() ? phase_[key] : 0; }
  void SetPhase(uint32_t key, uint8_t phase);
  bool Insert(uint32_t key, Sample sample);
  bool Parse(ByteReader in);
  bool ParseRecord(ByteReader& in);

  EVector<uint8_t> phase_;              // By key: the blocks added since its last sample.
  EMap<uint32_t, KeySamples> entries_;  // None is empty.
  uint32_t key_slots_ = 0;              // Above every key that has had samples.
  EString path_;
  CacheMode mode_ = CacheMode::kMaintain;
  bool dirty_ = false;
};

}  // namespace velmora
