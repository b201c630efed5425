/*
 * Keeps a thinned-out list of block addresses per key, sorted by time, from which a search can
 * start close to its goal. A counter per key, the phase, decides which added block becomes a
 * sample; adding and removing blocks move it up and down. Changes set dirty_, without which Save()
 * writes nothing and with which Load() reads nothing. RebuildKey() replays a chain from its oldest
 * block through AddSample(), so the spacing comes out as if the blocks had just been added one by
 * one.
 */
#include "records/volume/edb_cache_file.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>

#include "foundation/byte_writer.h"
#include "records/volume/chain_walk.h"

namespace velmora {
namespace {

using Sample = EDBCacheFile::Sample;

constexpr uint8_t kBlocksPerSample = 10;
constexpr size_t kMaxSamplesPerKey = 8190;

template <class Samples>
auto FirstFrom(Samples& samples, uint32_t time) {
  return std::ranges::lower_bound(samples, time, {}, &Sample::time);
}

}  // namespace

uint32_t EDBCacheFile::CountSamples() const {
  size_t count = 0;
  for (const auto& [key, samples] : entries_) count += samples.size();
  return static_cast<uint32_t>(count);
}

void EDBCacheFile::AddSample(uint32_t key, uint32_t time, uint32_t address) {
  if (mode_ == CacheMode::kOff) return;
  // Nine blocks raise the phase from 0 to 9 and the tenth becomes the sample. If Insert() fails,
  // the phase stays, so the next block is tried instead.
  if (Phase(key) + 1 < kBlocksPerSample) return SetPhase(key, static_cast<uint8_t>(Phase(key) + 1));
  if (Insert(key, {time, address})) SetPhase(key, 0);
}

bool EDBCacheFile::Insert(uint32_t key, Sample sample) {
  try {
    // A new entry is born with the sample in it, so that running out of memory cannot leave an
    // empty one.
    KeySamples& samples = entries_.try_emplace(key, size_t{1}, sample).first->second;
    key_slots_ = std::max(key_slots_, key + 1);
    const auto place = FirstFrom(samples, sample.time);
    if (place != samples.end() && place->time == sample.time) return true;
    if (samples.size() == kMaxSamplesPerKey) return false;
    samples.insert(place, sample);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void EDBCacheFile::SetPhase(uint32_t key, uint8_t phase) {
  dirty_ = true;
  try {
    if (key >= phase_.size()) phase_.resize(size_t{key} + 1);
    phase_[key] = phase;
  } catch (const std::bad_alloc&) {
    // The key's samples will merely be spaced unevenly.
  }
}

void EDBCacheFile::RemoveSample(uint32_t key, uint32_t time, uint32_t address) {
  if (mode_ == CacheMode::kOff) return;
  const auto entry = entries_.find(key);
  // A block newer than the last sample was only counted, so the count goes back by one.
  if (entry == entries_.end() || entry->second.back().time < time) {
    if (Phase(key) != 0) SetPhase(key, static_cast<uint8_t>(Phase(key) - 1));
    return;
  }
  KeySamples& samples = entry->second;
  const auto sample = FirstFrom(samples, time);
  // The last sample is no earlier than `time`, so the search has found a place.
  if (*sample != Sample{time, address}) return;
  if (std::next(sample) == samples.end()) SetPhase(key, kBlocksPerSample);  // The next block takes its place.
  samples.erase(sample);
  // An empty entry would break back() above and FindNearest().
  if (samples.empty()) entries_.erase(entry);
  dirty_ = true;
}

void EDBCacheFile::MoveSample(uint32_t key, uint32_t time, uint32_t old_address, uint32_t new_address) {
  const auto entry = entries_.find(key);
  if (mode_ == CacheMode::kOff || entry == entries_.end()) return;
  const auto sample = FirstFrom(entry->second, time);
  if (sample == entry->second.end() || *sample != Sample{time, old_address}) return;
  sample->address = new_address;
  dirty_ = true;
}

void EDBCacheFile::DropKey(uint32_t key) {
  if (entries_.erase(key) != 0) dirty_ = true;
}

void EDBCacheFile::Clear() {
  phase_.clear();
  entries_.clear();
  key_slots_ = 0;
  dirty_ = true;
}

std::optional<Sample> EDBCacheFile::FindNearest(uint32_t key, uint32_t time) const {
  const auto entry = entries_.find(key);
  if (entry == entries_.end()) return std::nullopt;
  const KeySamples& samples = entry->second;
  auto sample = std::ranges::upper_bound(samples, time, {}, &Sample::time);
  if (sample != samples.begin()) --sample;
  const auto next = std::next(sample);
  // With samples at 100 and 200, time 150 gives 200 on the tie and 149 gives 100. Before the first
  // sample the right-hand difference wraps to a huge number, so 90 gives 200 as well.
  return next != samples.end() && next->time - time <= time - sample->time ? *next : *sample;
}

bool EDBCacheFile::RebuildKey(const DataFile& data, uint32_t key, uint32_t oldest) {
  DropKey(key);
  if (mode_ == CacheMode::kOff || oldest == 0) return false;
  SetPhase(key, 0);
  ChainWalk walk(data, key, oldest, ChainWalk::kToNewer, /*read_data=*/false);
  while (walk.Next()) AddSample(key, walk.block().dwTimeA, walk.address());
  return !walk.broken();
}

bool EDBCacheFile::VerifyKey(const DataFile& data, uint32_t key) {
  const auto is_true = [&](Sample sample) {
    EDBBlockHeader block;
    return data.ReadOfKey(block, key, sample.address, /*read_data=*/false) == BlockState::kSound &&
           block.dwTimeA == sample.time;
  };
  const auto entry = entries_.find(key);
  if (mode_ == CacheMode::kOff || entry == entries_.end() || std::ranges::all_of(entry->second, is_true)) return true;
  DropKey(key);
  return false;
}

void EDBCacheFile::Load(bool may_delete) {
  const std::string path(path_);
  const auto bytes = dirty_ ? std::nullopt : ReadFileBytes(path);
  if (!bytes) return;
  Clear();
  // Clear() has just set the flag, though there is nothing new to save.
  dirty_ = false;
  if (!Parse(ByteReader(*bytes)) && may_delete) Files().Remove(path);
}

bool EDBCacheFile::Parse(ByteReader in) {
  in.Skip(sizeof(uint32_t));
  const uint32_t phases = in.U32();
  const uint32_t records = in.U32();
  // Needed before the records, as ParseRecord() checks each key against it.
  key_slots_ = in.U32();
  const auto phase = in.Bytes(phases);
  phase_.assign(phase.begin(), phase.end());
  for (uint32_t record = 0; record < records; ++record) {
    if (!ParseRecord(in)) return false;
  }
  return in.ok();
}

bool EDBCacheFile::ParseRecord(ByteReader& in) {
  const uint32_t key = in.U32();
  KeySamples samples;
  // The braces fix the order of the two reads: time first, then address.
  for (uint32_t left = in.U16(); left > 0 && in.ok(); --left) samples.push_back({in.U32(), in.U32()});
  // The order is checked because lookups are binary searches.
  if (!in.ok() || key >= key_slots_ || !std::ranges::is_sorted(samples, {}, &Sample::time)) return false;
  samples.resize(std::min(samples.size(), kMaxSamplesPerKey));
  if (!samples.empty()) entries_[key] = std::move(samples);
  return true;
}

void EDBCacheFile::Save() {
  if (mode_ == CacheMode::kOff || !dirty_) return;
  dirty_ = false;
  ByteWriter out;
  out.U32(0).U32(static_cast<uint32_t>(phase_.size())).U32(static_cast<uint32_t>(entries_.size())).U32(key_slots_);
  out.Bytes(phase_);
  for (const auto& [key, samples] : entries_) {
    // The limit of 8190 samples keeps the count within 16 bits.
    out.U32(key).U16(static_cast<uint16_t>(samples.size()));
    for (const Sample sample : samples) out.U32(sample.time).U32(sample.address);
  }
  const std::string path(path_);
  // After a failed write, no file is better than a stale or partial one.
  if (!out.ok() || !WriteWholeFile(path, out.bytes())) Files().Remove(path);
}

}  // namespace velmora
