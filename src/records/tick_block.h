#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "records/packed_chunk.h"
#include "records/record_block.h"
#include "records/tick_columns.h"

namespace velmora {

// Every bid, ask and trade, with every field, to the second.
class TickBlock : public RecordBlock {
 public:
  BlockKind GetKind() const override { return BlockKind::kTicks; }
  std::unique_ptr<RecordBlock> Create() const override { return std::make_unique<TickBlock>(); }
  bool CanCopyColumns() const override { return true; }

  int32_t GetCount() const override { return columns_.Count(); }
  uint32_t GetByteSize(bool archive) const override { return seconds_.ByteSize() + columns_.ByteSize(archive); }
  uint32_t GetMinuteAt(int32_t row) const override { return columns_.Minute(row); }
  TickTime GetMinute(int32_t row) const override { return {GetMinuteAt(row), GetSeconds(row)}; }

  [[nodiscard]] bool Write(ByteWriter& out) const override;
  [[nodiscard]] bool Read(ByteReader& in) override;
  void Clear() override;
  void Compact() override;

  TickEntry GetEntry(int32_t row) const override;
  [[nodiscard]] bool SetEntry(const TickEntry& entry, int32_t row) override;
  bool GetTrade(TickEntry& entry, int32_t row) const override;

  [[nodiscard]] bool AppendRange(const RecordBlock& source, int32_t first = 0, int32_t last = kLastRow,
                                 const TraceFilter* filter = nullptr) override;
  // Writes the source's rows that pass the filter, if any, from row `destination` on.
  [[nodiscard]] bool CopyColumns(const TickBlock& source, int32_t first, int32_t last, int32_t destination,
                                 const TraceFilter* filter);

  uint16_t GetFlags(int32_t row) const override { return columns_.Get<uint16_t>(kFlags, row); }
  // The low byte only; GetEntry() has all of it.
  uint8_t GetIndicator(int32_t row) const override { return columns_.Get<uint8_t>(kIndicator, row); }
  uint32_t GetExchange(int32_t row) const override { return columns_.Get<uint32_t>(kExchange, row); }
  int32_t GetPrice(int32_t row) const override { return columns_.Get<int32_t>(kPrice, row); }
  uint8_t GetPriceType(int32_t row) const override { return columns_.Get<uint8_t>(kPriceType, row); }
  uint32_t GetSize(int32_t row) const override { return columns_.Get<uint32_t>(kSize, row); }
  uint8_t GetSeconds(int32_t row) const override;

  [[nodiscard]] bool SetFlags(int32_t row, uint16_t flags) override { return columns_.Set(kFlags, row, flags); }
  [[nodiscard]] bool SetPriceType(int32_t row, uint8_t type) override { return columns_.Set(kPriceType, row, type); }
  [[nodiscard]] bool SetPrice(int32_t row, int32_t price) override { return columns_.Set(kPrice, row, price); }

  // For a block that overlaps this one, as told by a source whose clock may be a few seconds off: our first row after
  // its end, or our last row before its start. kNoRow when there is no such row or the overlap cannot be found.
  int32_t FindResumeAfter(const TickBlock& other) const;
  int32_t FindResumeBefore(const TickBlock& other) const;

 private:
  enum Field : size_t { kFlags, kPriceType, kIndicator, kExchange, kPrice, kSize, kFieldCount };

  bool ReadColumns(ByteReader& in);
  bool StoreRow(const TickEntry& entry, int32_t row, Reserve reserve);
  bool CopyRows(const RecordBlock& source, RowRange rows, int32_t destination, const TraceFilter* filter,
                TraceFilter::Rule rule);

  PackedChunk seconds_;
  TickColumns<kFieldCount> columns_;
};

}  // namespace velmora
