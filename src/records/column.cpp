/*
 * Stores a column of values as a run of nodes, each holding consecutive rows from its first_row
 * on. Reads and writes find the node through FindNode and pass it a row number relative to its
 * start. WriteRow serves both SetAt and Replay, and opens a new node when the current one asks for
 * a split. Node starts must stay ascending and without gaps, which Insert and Truncate maintain.
 */
#include "records/column.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace velmora {
namespace {

constexpr uint32_t kMaxRows = std::numeric_limits<int32_t>::max();
constexpr uint32_t kArchiveOverhead = 2;
constexpr uint32_t kMemoryOverhead = 4;

}  // namespace

// Needs at least one node. With starts 0, 100 and 250, row 120 finds 250 as the first greater
// start and steps back to index 1. Rows past the end go to the last node.
template <typename Node>
size_t Column<Node>::FindNode(uint32_t row) const {
  if (row >= parts_.back().first_row) return parts_.size() - 1;
  return static_cast<size_t>(std::ranges::upper_bound(parts_, row, {}, &Part::first_row) - parts_.begin()) - 1;
}

template <typename Node>
bool Column<Node>::PushNode(Node node) {
  try {
    // The new node starts at the current count, so the node before it must have its final length
    // by now.
    parts_.push_back({Count(), std::move(node)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

template <typename Node>
int32_t Column<Node>::GetAt(uint32_t row) const {
  if (row >= Count()) return 0;
  const Part& part = parts_[FindNode(row)];
  return part.node.GetAt(row - part.first_row);
}

// Offers the write to the node that holds the row and, if that asks for a split, to a new node.
template <typename Node>
template <typename WriteToNode>
bool Column<Node>::WriteRow(uint32_t row, WriteToNode write) {
  if (row >= kMaxRows || (parts_.empty() && !PushNode())) return false;
  Part& part = parts_[FindNode(row)];
  const NodeWrite result = write(part.node, row - part.first_row, Split::kAllowed);
  if (result != NodeWrite::kWantsSplit) return result == NodeWrite::kStored;

  // The old node takes any skipped rows, so that the new one starts with this row.
  if (!part.node.rows().Resize(row - part.first_row)) return false;
  part.node.Compact();
  // `part` is not used from here on, as adding a node may move the others. Forbidding a second
  // split ends the process here.
  return PushNode() && write(parts_.back().node, 0, Split::kForbidden) == NodeWrite::kStored;
}

template <typename Node>
bool Column<Node>::SetAt(uint32_t row, int32_t value, const WriteOptions& options) {
  return WriteRow(row, [&](Node& node, uint32_t at, Split split) { return node.SetAt(at, value, split, options); });
}

template <typename Node>
bool Column<Node>::Replay(uint32_t row, ColumnRecorder& log) {
  return WriteRow(row, [&log](Node& node, uint32_t at, Split split) {
    const bool is_value = log.ReadBit();
    // A raw field is as wide as the rows of its node, so it can be read only after the node is
    // found.
    const uint32_t field = is_value ? log.ReadValue() : log.ReadBits(node.rows().Bits());
    if (!log.ok()) return NodeWrite::kFailed;
    if (is_value) return node.SetAt(at, static_cast<int32_t>(field), split, {});
    return node.rows().Set(at, field) ? NodeWrite::kStored : NodeWrite::kFailed;
  });
}

template <typename Node>
bool Column<Node>::Insert(uint32_t row) {
  if (row > Count() || Count() == kMaxRows) return false;
  // Appending repeats the last value. In an empty column row - 1 wraps to a huge number, for which
  // GetAt gives 0.
  if (row == Count()) return SetAt(row, GetAt(row - 1));
  const size_t holder = FindNode(row);
  if (!parts_[holder].node.rows().Insert(row - parts_[holder].first_row)) return false;
  // The later nodes keep their content but now start one row further on.
  for (size_t later = holder + 1; later < parts_.size(); ++later) ++parts_[later].first_row;
  return true;
}

template <typename Node>
void Column<Node>::Truncate(uint32_t count) {
  while (!parts_.empty() && parts_.back().first_row >= count) parts_.pop_back();
  // The node left has first_row below `count`, so the subtraction can't wrap.
  if (!parts_.empty()) parts_.back().node.rows().Truncate(count - parts_.back().first_row);
}

template <typename Node>
void Column<Node>::Compact() {
  if (!parts_.empty()) parts_.back().node.Compact();
}

template <typename Node>
uint32_t Column<Node>::ByteSize(bool archive) const {
  uint32_t size = archive ? kArchiveOverhead : kMemoryOverhead;
  for (const Part& part : parts_) size += part.node.ByteSize();
  return size;
}

template <typename Node>
bool Column<Node>::Write(ByteWriter& out) const {
  // Tested before the first byte goes out, so a column that is too large writes nothing.
  if (parts_.size() > std::numeric_limits<uint16_t>::max() || Count() > kMaxArchivedCount) return false;
  out.U16(static_cast<uint16_t>(parts_.size()));
  return out.ok() && std::ranges::all_of(parts_, [&out](const Part& part) { return part.node.Write(out); });
}

template <typename Node>
bool Column<Node>::Read(ByteReader& in) {
  // The old content goes first, so a failed read leaves just the nodes read up to then.
  Clear();
  for (uint32_t left = in.U16(); left > 0; --left) {
    Node node;
    if (!node.Read(in) || Count() + node.rows().Count() > kMaxArchivedCount || !PushNode(std::move(node))) return false;
  }
  return in.ok();
}

// The member templates are defined in this file, so a further node type needs its own line here to
// link.
template class Column<DictNode>;
template class Column<DeltaNode>;

}  // namespace velmora
