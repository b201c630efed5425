#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "foundation/price_type.h"
#include "operators/data/snapshot/esummary.h"

namespace velmora {

// What only the sequence of updates tells, and no summary holds.
struct Movements {
  // Two bits a trade in `tick_history`, the newest lowest.
  enum Direction : uint32_t { kDown = 1, kLevel = 2, kUp = 3 };
  static constexpr uint32_t kDirectionBits = 2;

  uint32_t tick_history = 0;
  int32_t tick_change = 0;
  int32_t best_bid_change = 0;
  int32_t best_ask_change = 0;
};

// A passing view that reads the fields of a summary by id. Derived fields are computed on every read, so none can go
// stale; one whose result does not fit 32 bits has no value. The fields about the symbol itself are the operator's.
class SnapshotFields {
 public:
  SnapshotFields(const ESummary& summary, const Movements& movements) : summary_(summary), movements_(movements) {}

  std::optional<int32_t> Get(uint8_t id);
  PriceType GetPriceType(uint8_t id) const;
  // Volume over float; 0 while either is unknown.
  double Turnover();

  // The chunks of all the slots that reads have looked at, with or without success.
  ChunkMask consulted() const { return consulted_; }

 private:
  // Wide enough for any step of a formula.
  using Wide = std::optional<int64_t>;

  std::optional<uint32_t> Stored(uint8_t id);
  Wide Derived(uint8_t id);
  Wide Signed(uint8_t id);
  std::optional<double> Real(uint8_t id);

  Wide Difference(uint8_t id, uint8_t subtracted_id);
  Wide PercentChange(uint8_t id, uint8_t reference_id);
  Wide PercentFromOpen();
  Wide Position(uint8_t high_id, uint8_t low_id);
  Wide Average(std::initializer_list<uint8_t> ids);
  Wide TrueRange();
  Wide Gap();
  Wide GapUnfilledPercent();

  Wide AverageTradeSize();
  Wide RelativeVolume();
  Wide AveragePrice();
  Wide UpDownRatio();
  Wide CategoryVolumeRatio();
  Wide CategorySizeRatio();
  Wide CategoryValueBalance();

  template <typename Formula>
  Wide WithPrice(uint8_t id, Formula formula);
  Wide FloatPartPercent();

  const ESummary& summary_;
  const Movements& movements_;
  ChunkMask consulted_ = 0;
};

}  // namespace velmora
