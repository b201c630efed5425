/*
 * Packs a stretch of 32-bit values in one of two ways: as indexes into a dictionary, or as offsets
 * from a first value. Both SetAt() methods record a write before they try it, then store it or
 * answer kWantsSplit with nothing stored, so that the caller can turn to another node. The form of
 * a record depends on what the node already holds, so a replay must take its nodes through the
 * same states.
 */
#include "records/column_node.h"

#include <new>

namespace velmora {
namespace {

constexpr uint32_t kLongestScan = 16;

NodeWrite Outcome(bool stored) { return stored ? NodeWrite::kStored : NodeWrite::kFailed; }

void RecordFit(const WriteOptions& options, const PackedChunk& chunk, uint32_t field) {
  // The width is not logged, so a reader must ask for as many bits as the chunk has here.
  if (options.recorder) options.recorder->RecordFit(chunk.Bits(), field);
}

void RecordValue(const WriteOptions& options, int32_t value) {
  if (options.recorder) options.recorder->RecordValue(static_cast<uint32_t>(value));
}

}  // namespace

NodeWrite DictNode::SetAt(uint32_t row, int32_t value, Split split, const WriteOptions& options) {
  const bool is_new_row = row >= index_.Count();
  if (const auto entry = Find(value, is_new_row)) {
    RecordFit(options, index_, *entry);
    return Outcome(Point(row, *entry, options.reserve));
  }
  RecordValue(options, value);
  if (!is_new_row && OwnsItsEntry(row)) {
    // The lookup still maps the old value to this entry. Kept, it would send a later append of
    // that value to the new one.
    lookup_.reset();
    return Outcome(dictionary_.Store(index_.GetUnsigned(row), value, options.reserve));
  }
  const uint32_t entry = dictionary_.Count();
  if (split == Split::kAllowed && is_new_row && !index_.Fits(entry) && SplitPays(row)) return NodeWrite::kWantsSplit;
  return Outcome(dictionary_.Store(entry, value, options.reserve) && Point(row, entry, options.reserve));
}

void DictNode::Compact() {
  index_.Compact();
  dictionary_.Compact();
  lookup_.reset();
}

// Rewrites build no lookup: they visit every node of a column, and each would keep its own.
std::optional<uint32_t> DictNode::Find(int32_t value, bool appending) {
  if (appending && dictionary_.Count() > kLongestScan && UpdateLookup()) {
    const auto found = lookup_->entry_of.find(value);
    if (found == lookup_->entry_of.end()) return std::nullopt;
    return found->second;
  }
  for (uint32_t entry = dictionary_.Count(); entry-- > 0;) {
    if (dictionary_.GetSigned(entry) == value) return entry;
  }
  return std::nullopt;
}

bool DictNode::UpdateLookup() {
  if (!lookup_) lookup_ = std::make_unique<Lookup>();
  if (!lookup_) return false;
  try {
    for (uint32_t& entry = lookup_->entries; entry < dictionary_.Count(); ++entry) {
      // Where two entries hold the same value the later one wins, as in the newest-first scan. The
      // count advances only after the insertion, so a failed one is tried again next time.
      lookup_->entry_of[dictionary_.GetSigned(entry)] = entry;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool DictNode::OwnsItsEntry(uint32_t row) const {
  const uint32_t entry = index_.GetUnsigned(row);
  // The next rows come first: they are the likeliest to share a value.
  for (uint32_t other = row + 1; other < index_.Count(); ++other) {
    if (index_.GetUnsigned(other) == entry) return false;
  }
  for (uint32_t other = row; other-- > 0;) {
    if (index_.GetUnsigned(other) == entry) return false;
  }
  return true;
}

bool DictNode::SplitPays(uint32_t row) const {
  const uint64_t entries = dictionary_.Count();
  // Both sides count bits. With 16 entries, a 4-bit index and row 100, the right side is 9 * 16 +
  // 6 * 100 = 744, so a split pays up to 92 bytes.
  return entries < row / 2 && uint64_t{8} * ByteSize() < 9 * entries + uint64_t{index_.Bits() + 2} * row;
}

bool DictNode::Point(uint32_t row, uint32_t entry, Reserve reserve) {
  return index_.Store(row, static_cast<int32_t>(entry), reserve);
}

bool DictNode::IsConsistent() const {
  const uint32_t entries = dictionary_.Count();
  if (index_.IsSigned() || (dictionary_.IsImplicit() && entries > 1)) return false;
  if (index_.IsImplicit()) return index_.Count() == 0 || entries > 0;
  for (uint32_t row = 0; row < index_.Count(); ++row) {
    // GetAt() looks up the index without a check of its own, so one out of range makes Read()
    // fail.
    if (index_.GetUnsigned(row) >= entries) return false;
  }
  return true;
}

int32_t DeltaNode::GetAt(uint32_t row) const {
  // Unsigned sums wrap where signed ones would be undefined. From base 2000000000 the value
  // -2000000000 has offset 294967296, and adding that wraps back to the value.
  return static_cast<int32_t>(static_cast<uint32_t>(base_) + static_cast<uint32_t>(offsets_.GetSigned(row)));
}

NodeWrite DeltaNode::SetAt(uint32_t row, int32_t value, Split split, const WriteOptions& options) {
  const bool is_first = offsets_.Count() == 0;
  if (is_first) base_ = value;
  const auto offset = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(base_));
  if (!is_first && offsets_.CanHold(offset)) {
    RecordFit(options, offsets_, static_cast<uint32_t>(offset));
  } else {
    RecordValue(options, value);
    // An empty node never asks for a split, since row 0 makes the right side of SplitPays() 0.
    if (split == Split::kAllowed && row == offsets_.Count() && SplitPays(row)) return NodeWrite::kWantsSplit;
  }
  return Outcome(offsets_.Store(row, offset, options.reserve));
}

bool DeltaNode::SplitPays(uint32_t row) const { return uint64_t{8} * ByteSize() < uint64_t{offsets_.Bits() + 2} * row; }

bool DeltaNode::Read(ByteReader& in) {
  base_ = in.I32();
  return offsets_.Read(in);
}

}  // namespace velmora
