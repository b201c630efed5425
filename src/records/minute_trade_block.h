#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "records/record_block.h"
#include "records/tick_columns.h"

namespace velmora {

class TradeBucket;

// Trades stamped by the minute and thinned out to those that shape a bar (see TradeBucket). Rows have no seconds,
// indicator or exchange. The first and last time are kept beside the rows: they are not archived and survive Clear().
class MinuteTradeBlock : public RecordBlock {
 public:
  static constexpr int32_t kAtEnd = -1;
  static constexpr int32_t kAllRows = -1;

  BlockKind GetKind() const override { return BlockKind::kMinuteTrades; }
  std::unique_ptr<RecordBlock> Create() const override { return std::make_unique<MinuteTradeBlock>(); }
  bool CanCopyColumns() const override { return true; }

  int32_t GetCount() const override { return columns_.Count(); }
  uint32_t GetByteSize(bool archive) const override { return columns_.ByteSize(archive); }
  TickTime GetMinute(int32_t row) const override { return {columns_.Minute(row), 0}; }

  // 0 while not known.
  ETime GetFirstTime() const override { return first_time_; }
  ETime GetLastTime() const override { return last_time_; }
  void SetTimes(ETime first, ETime last);

  [[nodiscard]] bool Write(ByteWriter& out) const override;
  [[nodiscard]] bool Read(ByteReader& in) override;
  // Also takes the first and last time from the stored block.
  [[nodiscard]] bool LoadFromBlock(StoredBlock& block, bool release) override;
  void Clear() override { columns_.Clear(); }
  void Compact() override { columns_.Compact(); }

  TickEntry GetEntry(int32_t row) const override;
  [[nodiscard]] bool SetEntry(const TickEntry& entry, int32_t row) override;
  bool GetTrade(TickEntry& entry, int32_t row) const override;

  // Thins out the trades among the first `count` rows of another block and writes them from row `destination` on.
  // Unless `real_sizes`, a trade of size 0 counts as 1. Returns the row after the last one written, or kNoRow.
  [[nodiscard]] int32_t AddTrades(const RecordBlock& source, int32_t destination = kAtEnd,
                                  uint32_t minutes_per_bucket = 1, int32_t count = kAllRows, bool real_sizes = false);

  // Appends trades of another block that are thinned out already, and takes over its times. The filter is not used.
  [[nodiscard]] bool AppendRange(const RecordBlock& source, int32_t first = 0, int32_t last = kLastRow,
                                 const TraceFilter* filter = nullptr) override;
  // The rows alone. A minute that both blocks have a part of is thinned out anew.
  [[nodiscard]] bool AppendBlock(const RecordBlock& source, int32_t first, int32_t last);

  uint16_t GetFlags(int32_t row) const override { return columns_.Get<uint16_t>(kFlags, row); }
  uint32_t GetTradeSize(int32_t row) const { return columns_.Get<uint32_t>(kSize, row); }
  int32_t GetTradePrice(int32_t row) const { return columns_.Get<int32_t>(kPrice, row); }
  uint8_t GetTradePriceType(int32_t row) const { return columns_.Get<uint8_t>(kPriceType, row); }

  [[nodiscard]] bool SetPriceType(int32_t row, uint8_t type) override { return columns_.Set(kPriceType, row, type); }
  [[nodiscard]] bool SetPrice(int32_t row, int32_t price) override { return columns_.Set(kPrice, row, price); }

 private:
  enum Field : size_t { kFlags, kPriceType, kPrice, kSize, kFieldCount };

  void TakeTimesOf(const RecordBlock& source);
  bool StoreRow(const TickEntry& entry, int32_t row, Reserve reserve);
  bool StoreBucket(const TradeBucket& bucket, const RecordBlock& source, int32_t& destination);
  bool JoinLastMinute(const RecordBlock& source, RowRange& rows);

  ETime first_time_;
  ETime last_time_;
  TickColumns<kFieldCount> columns_;
};

}  // namespace velmora
