#pragma once

#include <cstdint>

#include "records/record_block.h"
#include "records/volume/chain_links.h"

namespace velmora {

// The rows to delete: those from `from` to `to`, both included.
struct DeletedRange {
  bool Holds(uint32_t time) const { return from <= time && time <= to; }

  uint32_t from = 0;
  uint32_t to = 0;
  uint32_t skip_time = 0;  // Leading blocks that end before it are not opened, unless all do.
};

// Opens the blocks of a chain and rewrites, one by one, those that have rows in a range. Needs the writer's lock.
// It stops at a block that cannot be read or opened, marks the key suspect and answers false.
class RangeDeleter {
 public:
  RangeDeleter(VolumeStorage& storage, ChainLinks& links) : storage_(storage), links_(links) {}

  // `stored` and `kept` are work blocks of the chain's kind.
  bool DeleteRange(uint32_t key, DeletedRange range, RecordBlock& stored, RecordBlock& kept);
  bool DeleteRangeESArray(uint32_t key, DeletedRange range);

 private:
  // `sift` takes the rows in the range out of a block's content, and answers whether it could.
  template <class Sift>
  bool Rewrite(uint32_t key, uint32_t skip_time, Sift sift);
  template <class Sift>
  bool RewriteBlock(uint32_t address, EDBBlockHeader& block, Sift sift);
  bool HasBlockFrom(uint32_t key, uint32_t time) const;

  VolumeStorage& storage_;
  ChainLinks& links_;
};

}  // namespace velmora
