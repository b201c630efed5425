#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory.h"
#include "records/column_node.h"

namespace velmora {

// One field of every row of a block, cut into nodes so that each stretch of rows is packed as narrowly as its own
// values allow. Appending takes constant time and reading logarithmic time. Writes fail when memory is short.
template <typename Node>
class Column {
 public:
  uint32_t Count() const { return parts_.empty() ? 0 : parts_.back().first_row + parts_.back().node.rows().Count(); }
  // 0 beyond the count.
  int32_t GetAt(uint32_t row) const;

  // Rewrites or appends. Rows skipped beyond the count repeat a value that the column already holds, or this one.
  [[nodiscard]] bool SetAt(uint32_t row, int32_t value, const WriteOptions& options = {});
  // Does what the next write in the log did; `row` is the row that it wrote.
  [[nodiscard]] bool Replay(uint32_t row, ColumnRecorder& log);
  // Makes room at a row up to Count(). Until it is set, the new row repeats some value of its neighbourhood.
  [[nodiscard]] bool Insert(uint32_t row);

  void Truncate(uint32_t count);
  void Clear() { parts_ = EVector<Part>(); }
  // Of the newest node; the older ones were compacted when they were left behind.
  void Compact();

  // An estimate, on the high side, of the archive's length or of the memory held.
  uint32_t ByteSize(bool archive) const;
  // Fails for more than 65535 nodes or kMaxArchivedCount rows.
  [[nodiscard]] bool Write(ByteWriter& out) const;
  // Replaces the rows. After a failure the column holds the nodes that were sound.
  [[nodiscard]] bool Read(ByteReader& in);

 private:
  struct Part {
    uint32_t first_row;
    Node node;
  };

  // Rows beyond the count belong to the newest node. There must be one.
  size_t FindNode(uint32_t row) const;
  bool PushNode(Node node = {});

  template <typename WriteToNode>
  bool WriteRow(uint32_t row, WriteToNode write);

  EVector<Part> parts_;  // Oldest first.
};

// For fields with few distinct values: flags, exchanges, a day's prices.
using DictColumn = Column<DictNode>;
// For fields that move slowly and steadily: times, day numbers.
using DeltaColumn = Column<DeltaNode>;

extern template class Column<DictNode>;
extern template class Column<DeltaNode>;

}  // namespace velmora
