#pragma once

#include <cstdint>
#include <memory>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/etime.h"
#include "foundation/memory.h"
#include "records/stored_block.h"
#include "records/tick_entry.h"
#include "records/trace_filter.h"

namespace velmora {

enum class BlockKind : uint32_t { kTicks = 0, kMinuteTrades = 2 };

// A stretch of one symbol's ticks, oldest first, held in packed columns: a TickBlock or a MinuteTradeBlock.
//
// Getters answer 0 for a row that does not exist and for a field that the kind of block does not offer. Setters fail
// in those cases and when memory runs out. A block has no lock: its owner's covers it, and readers may share it.
class RecordBlock : public Pooled {
 public:
  static constexpr int32_t kLastRow = -1;  // As the end of a range.
  static constexpr int32_t kNoRow = -1;    // As a result.

  virtual ~RecordBlock() = default;

  virtual BlockKind GetKind() const = 0;
  virtual uint16_t GetTag() const { return 0; }
  // An empty block of the same class; null without memory.
  virtual std::unique_ptr<RecordBlock> Create() const = 0;
  virtual bool CanCopyColumns() const = 0;

  virtual int32_t GetCount() const = 0;
  // An estimate, a little on the high side, of the memory held or of the archive's length.
  virtual uint32_t GetByteSize(bool archive) const = 0;

  virtual ETime GetFirstTime() const { return GetTime(0); }
  virtual ETime GetLastTime() const { return GetTime(GetCount() - 1); }
  virtual uint32_t GetMinuteAt(int32_t /*row*/) const { return 0; }
  virtual TickTime GetMinute(int32_t row) const = 0;
  ETime GetTime(int32_t row) const { return GetMinute(row).ToETime(); }

  // One of the rows at that time, or else the first row after it; -1 before the first row and GetCount() after the
  // last. An empty block answers 0.
  int32_t FindTime(uint32_t minute, int32_t second) const;
  // The same, but the first or the last of several rows at that time.
  int32_t FindTimeEdge(uint32_t minute, int32_t second, bool first) const;

  // Fails for a block that is too large for the archive form.
  [[nodiscard]] virtual bool Write(ByteWriter& out) const = 0;
  // Replaces the rows. A cut or inconsistent archive fails and leaves the block empty.
  [[nodiscard]] virtual bool Read(ByteReader& in) = 0;
  // Reads the archive in a block of the volume store; `release` then frees the stored bytes.
  [[nodiscard]] virtual bool LoadFromBlock(StoredBlock& block, bool release);
  virtual void Clear() = 0;
  // Gives back the room kept for further rows.
  virtual void Compact() = 0;

  virtual TickEntry GetEntry(int32_t row) const = 0;
  // Rewrites a row, or at GetCount() appends one.
  [[nodiscard]] virtual bool SetEntry(const TickEntry& entry, int32_t row) = 0;
  // The new row, or kNoRow.
  [[nodiscard]] int32_t Append(const TickEntry& entry);
  // Appends those of the source's rows `first` to `last` that exist and that the filter, if any, accepts.
  [[nodiscard]] virtual bool AppendRange(const RecordBlock& source, int32_t first = 0, int32_t last = kLastRow,
                                         const TraceFilter* filter = nullptr) = 0;
  // Whether every row of the other block equals the same row of this one.
  bool CheckAgainst(const RecordBlock& other) const;

  // Whether the row is a trade. Always sets Flags; for a trade also Time, PriceType, Price and Size.
  virtual bool GetTrade(TickEntry& /*entry*/, int32_t /*row*/) const { return false; }

  virtual uint16_t GetFlags(int32_t row) const = 0;
  // Only a TickBlock offers these six. A MinuteTradeBlock has GetTradePrice() and its kin.
  virtual uint8_t GetIndicator(int32_t /*row*/) const { return 0; }
  virtual uint32_t GetExchange(int32_t /*row*/) const { return 0; }
  virtual int32_t GetPrice(int32_t /*row*/) const { return 0; }
  virtual uint8_t GetPriceType(int32_t /*row*/) const { return 0; }
  virtual uint32_t GetSize(int32_t /*row*/) const { return 0; }
  virtual uint8_t GetSeconds(int32_t /*row*/) const { return 0; }

  [[nodiscard]] virtual bool SetFlags(int32_t /*row*/, uint16_t /*flags*/) { return false; }
  [[nodiscard]] virtual bool SetPriceType(int32_t /*row*/, uint8_t /*price_type*/) { return false; }
  [[nodiscard]] virtual bool SetPrice(int32_t /*row*/, int32_t /*price*/) { return false; }

  bool HasRow(int32_t row) const { return row >= 0 && row < GetCount(); }

 protected:
  // The rows from `begin` up to, but not including, `end`.
  struct RowRange {
    int32_t begin;
    int32_t end;
  };

  RecordBlock() = default;
  RecordBlock(const RecordBlock&) = default;
  RecordBlock& operator=(const RecordBlock&) = default;

  static RowRange ExistingRows(const RecordBlock& block, int32_t first, int32_t last);

  // Both kinds of archive begin with a version and two unused bytes.
  static constexpr uint8_t kArchiveVersion = 1;
  static void WriteArchiveHeader(ByteWriter& out);
  static uint8_t ReadArchiveVersion(ByteReader& in);
};

}  // namespace velmora
