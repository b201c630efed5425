/*
 * Feeds operators that read a tick series with blocks the test writes by hand. Place() and
 * Append() put ticks into blocks that this object owns, store their pointers, times and update
 * kinds in the fields that Start() registers, and then notify the dependants. Requests fetch
 * nothing: UpdateSpan() notes the span and leaves a request pending until the test calls Finish().
 */
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "operators/framework/op_series_base.h"
#include "records/tick_block.h"

namespace velmora {

// Stands in for OpTraces: blocks of ticks that the test places itself. Call it under the operator lock.
class OpGivenTicks final : public OpSeriesBase {
 public:
  enum Update : uint8_t { kReplaced = 0, kLive = 1, kNewBlock = 255 };
  using Ticks = std::vector<TickEntry>;

  using OpSeriesBase::OpSeriesBase;

  std::weak_ordering Compare(const OpBase& /*other*/) const override { return std::weak_ordering::equivalent; }
  bool Start() override {
    return fields().Add(update_, "UpdateType") && fields().Add(block_, "RTOpTrade") &&
           fields().Add(first_time_, "TimeA") && fields().Add(last_time_, "TimeZ");
  }
  bool IsRequestPending() const override { return pending; }
  TimeIndex GetIndex(ETime /*time*/) const override { return {}; }
  std::optional<ETime> GetETime(RecordIndex /*index*/, WhichTime /*which*/) const override { return std::nullopt; }

  // Oldest first, from record `first` on.
  void Place(RecordIndex first, const std::vector<Ticks>& blocks, Update update = kNewBlock) {
    // With `first` 5 and three blocks, the records are 5, 6 and 7; the index ends at 8, so the
    // notified range is 5 to 7.
    RecordIndex index = first;
    for (const Ticks& ticks : blocks) {
      // Erasing first makes the next line create an empty block, so placing over a record replaces
      // its ticks instead of adding to them.
      blocks_.erase(index);
      // The stored pointer stays good while other records are added, because a map does not move
      // its elements; placing this record again replaces it.
      block_.Store(index, &blocks_[index]);
      for (const TickEntry& tick : ticks) Add(index, tick);
      if (!ticks.empty()) first_time_.Store(index, ticks.front().GetETime());
      update_.Store(index++, update);
    }
    NotifyRangeAdded({first, index - 1});
  }

  void Append(const TickEntry& tick) {
    // The tick joins the newest loaded record, or starts record 0 when nothing is loaded yet.
    const RecordIndex index = loaded().empty() ? 0 : loaded().last;
    block_.Store(index, &blocks_[index]);
    Add(index, tick);
    update_.Store(index, kLive);
    NotifyRangeAdded({index, index});
  }

  void Finish() {
    pending = false;
    NotifyRequestDone();
  }

  std::vector<TimeSpan> asked;
  bool pending = false;
  bool holds_all = false;  // No request starts a fetch.

 private:
  RangeResult UpdateRange(RecordRange /*range*/) override { return RangeResult::kStarted; }
  RangeResult UpdateSpan(TimeSpan span) override {
    asked.push_back(span);
    // With holds_all the span is still noted, but nothing becomes pending, so no Finish() is
    // needed.
    if (!holds_all) pending = true;
    return RangeResult::kStarted;
  }
  void Add(RecordIndex index, const TickEntry& tick) {
    // A full block is an error in the test's data; throwing keeps a tick from going missing
    // unseen.
    if (blocks_[index].Append(tick) == RecordBlock::kNoRow) throw std::runtime_error("the block took no tick");
    last_time_.Store(index, tick.GetETime());
  }

  std::map<RecordIndex, TickBlock> blocks_;
  Field<uint8_t> update_;
  Field<RecordBlock*> block_;
  Field<ETime> first_time_;
  Field<ETime> last_time_;
};

}  // namespace velmora
