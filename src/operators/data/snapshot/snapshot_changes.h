#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "operators/data/snapshot/esummary.h"
#include "operators/data/snapshot/snapshot_fields.h"
#include "velmora/snapshot_set.h"

namespace velmora {

// The field ids of one notice. Beyond 255 of them, further ones are dropped.
class ChangeList {
 public:
  ChangeList() = default;
  ChangeList(std::initializer_list<uint8_t> ids) { Add(ids); }

  void Add(std::initializer_list<uint8_t> ids);
  void AddOnce(uint8_t id);
  // Every field of these chunks that is not listed yet.
  void AddChunks(ChunkMask chunks);

  bool Has(uint8_t id) const { return listed_[id]; }
  const uint8_t* data() const { return ids_.data(); }
  int32_t size() const { return size_; }

 private:
  std::bitset<256> listed_;
  std::array<uint8_t, 255> ids_{};
  uint8_t size_ = 0;
};

// Follows a summary from update to update, and works out which fields its sets should hear of.
class ChangeTracker {
 public:
  // Call it after every update. `fields` views the summary and movements(); `trade_time` is that of a tick that is no
  // quote.
  ChangeList List(SnapshotFields& fields, const ChangedSlots& changed, std::optional<ETime> trade_time);

  // For the end of a reply, after which the sets read whole chunks anew: they may then hold other values than those
  // last listed.
  void ForgetOutdated(SnapshotFields fields);

  const Movements& movements() const { return movements_; }

 private:
  void FollowPriceType(PriceType type);
  void FollowTrade(SnapshotFields& fields, ETime time, ChangeList& list);
  void ListDerived(SnapshotFields& fields, ChangeList& list);

  Movements movements_;
  PriceType price_type_ = kPriceTypeNone;  // Of the prices here and in movements_.
  std::optional<int32_t> best_bid_;
  std::optional<int32_t> best_ask_;
  int32_t trade_day_of_month_ = 0;

  // By id, for the derived fields that are listed only when their value changes: the value last listed.
  std::array<std::optional<int32_t>, snapshot_field::kTrueRangePercent + 1> reported_;
};

}  // namespace velmora
