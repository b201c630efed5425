#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "foundation/memory.h"
#include "records/column_recorder.h"
#include "records/packed_chunk.h"

// The two ways in which a column packs a stretch of its rows. Rows count from the node's first. When a node widens and
// when it asks for a split decides the bytes of archives, so those rules are exact.

namespace velmora {

struct WriteOptions {
  Reserve reserve = Reserve::kNormal;
  ColumnRecorder* recorder = nullptr;
};

enum class Split : bool { kForbidden, kAllowed };

enum class NodeWrite {
  kStored,
  kWantsSplit,  // Nothing was stored: the value would cost less in a new node.
  kFailed,
};

// Each distinct value once, and for each row an index into those.
class DictNode {
 public:
  // One packed field a row.
  PackedChunk& rows() { return index_; }
  const PackedChunk& rows() const { return index_; }

  int32_t GetAt(uint32_t row) const { return dictionary_.GetSigned(index_.GetUnsigned(row)); }
  NodeWrite SetAt(uint32_t row, int32_t value, Split split, const WriteOptions& options);
  void Compact();

  uint32_t ByteSize() const { return index_.ByteSize() + dictionary_.ByteSize(); }
  [[nodiscard]] bool Write(ByteWriter& out) const { return index_.Write(out) && dictionary_.Write(out); }
  [[nodiscard]] bool Read(ByteReader& in) { return index_.Read(in) && dictionary_.Read(in) && IsConsistent(); }

 private:
  // Speeds up appends to a large dictionary. It covers the first `entries` entries and may be dropped at any time.
  struct Lookup : Pooled {
    EHashMap<int32_t, uint32_t> entry_of;
    uint32_t entries = 0;
  };

  std::optional<uint32_t> Find(int32_t value, bool appending);
  bool UpdateLookup();
  bool OwnsItsEntry(uint32_t row) const;
  bool SplitPays(uint32_t row) const;
  bool Point(uint32_t row, uint32_t entry, Reserve reserve);
  bool IsConsistent() const;

  PackedChunk index_;
  PackedChunk dictionary_;
  std::unique_ptr<Lookup> lookup_;
};

// The first value stored, and for each row its offset from that.
class DeltaNode {
 public:
  // One packed field a row.
  PackedChunk& rows() { return offsets_; }
  const PackedChunk& rows() const { return offsets_; }

  int32_t GetAt(uint32_t row) const;
  NodeWrite SetAt(uint32_t row, int32_t value, Split split, const WriteOptions& options);
  void Compact() { offsets_.Compact(); }

  uint32_t ByteSize() const { return offsets_.ByteSize() + uint32_t{sizeof(base_)}; }
  [[nodiscard]] bool Write(ByteWriter& out) const { return offsets_.Write(out.I32(base_)); }
  [[nodiscard]] bool Read(ByteReader& in);

 private:
  bool SplitPays(uint32_t row) const;

  PackedChunk offsets_;
  int32_t base_ = std::numeric_limits<int32_t>::min();  // Means nothing while there are no rows.
};

}  // namespace velmora
