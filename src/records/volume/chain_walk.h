#pragma once

#include <cstdint>
#include <optional>

#include "foundation/memory.h"
#include "records/volume/data_file.h"

namespace velmora {

// Follows the links of one key. A block that does not read, a block of another key and a cycle all break the walk.
//
//   while (walk.Next()) Use(walk.address(), walk.block());
//   if (walk.broken()) ...
//
// The current block may be changed, moved or freed: the walk has taken its link already.
class ChainWalk {
 public:
  enum Direction { kToOlder, kToNewer };

  // No `first` at all stands for an index word that could not be read.
  ChainWalk(const DataFile& file, uint32_t key, std::optional<uint32_t> first, Direction direction, bool read_data)
      : file_(file),
        key_(key),
        direction_(direction),
        read_data_(read_data),
        next_(first.value_or(0)),
        state_(first ? BlockState::kSound : BlockState::kUnavailable) {}

  [[nodiscard]] bool Next() {
    if (broken() || next_ == 0) return false;
    address_ = next_;
    const bool is_new = visited_.insert(address_).second;
    state_ = is_new ? file_.ReadOfKey(block_, key_, address_, read_data_) : BlockState::kDamaged;
    next_ = direction_ == kToOlder ? block_.dwOlder : block_.dwNewer;
    return !broken();
  }

  uint32_t address() const { return address_; }
  EDBBlockHeader& block() { return block_; }
  BlockState state() const { return state_; }
  bool broken() const { return state_ != BlockState::kSound; }

 private:
  const DataFile& file_;
  const uint32_t key_;
  const Direction direction_;
  const bool read_data_;
  uint32_t address_ = 0;
  uint32_t next_;
  BlockState state_;
  EDBBlockHeader block_;
  ESet<uint32_t> visited_;
};

}  // namespace velmora
