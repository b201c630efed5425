/*
 * Thins trades to a few rows for each bucket of minutes and joins blocks of such rows. AddTrades()
 * walks a source in order, gathers trades in a TradeBucket and stores its survivors whenever the
 * bucket number changes. AppendBlock() copies rows as they are, but first has JoinLastMinute()
 * thin again a minute that both blocks share. The first and last times are kept beside the rows,
 * and StoreRow() does not update them, so its callers must.
 */
#include "records/minute_trade_block.h"

#include <algorithm>

#include "records/tick_block.h"
#include "records/trade_bucket.h"

namespace velmora {
namespace {

// Trades without a time fall into it, and are dropped.
constexpr uint32_t kNoBucket = 0;

}  // namespace

void MinuteTradeBlock::SetTimes(ETime first, ETime last) {
  first_time_ = first;
  last_time_ = last;
}

void MinuteTradeBlock::TakeTimesOf(const RecordBlock& source) {
  // The first time is filled in only while it is unset, so sources are expected oldest first;
  // SetEntry() can also move it back.
  if (first_time_ == ETime()) first_time_ = source.GetFirstTime();
  last_time_ = std::max(last_time_, source.GetLastTime());
}

bool MinuteTradeBlock::Write(ByteWriter& out) const {
  WriteArchiveHeader(out);
  return columns_.Write(out);
}

bool MinuteTradeBlock::Read(ByteReader& in) {
  ReadArchiveVersion(in);  // All versions read alike.
  if (columns_.Read(in)) return true;
  Clear();
  return false;
}

bool MinuteTradeBlock::LoadFromBlock(StoredBlock& block, bool release) {
  if (!RecordBlock::LoadFromBlock(block, release)) return false;
  SetTimes(ETime(block.dwTimeA), ETime(block.dwTimeZ));
  return true;
}

TickEntry MinuteTradeBlock::GetEntry(int32_t row) const {
  return {.Time = columns_.Minute(row),
          .PriceType = GetTradePriceType(row),
          .Flags = GetFlags(row),
          .Price = GetTradePrice(row),
          .Size = GetTradeSize(row)};
}

bool MinuteTradeBlock::GetTrade(TickEntry& entry, int32_t row) const {
  entry = GetEntry(row);
  return HasRow(row);
}

bool MinuteTradeBlock::SetEntry(const TickEntry& entry, int32_t row) {
  // The row is stored first, so a failed write leaves both times as they were.
  if (!StoreRow(entry, row, Reserve::kNormal)) return false;
  const ETime time = entry.GetETime();
  if (first_time_ == ETime() || time < first_time_) first_time_ = time;
  last_time_ = std::max(last_time_, time);
  return true;
}

bool MinuteTradeBlock::StoreRow(const TickEntry& entry, int32_t row, Reserve reserve) {
  return columns_.SetRow(row, entry.Time, {entry.Flags, entry.PriceType, entry.Price, static_cast<int32_t>(entry.Size)},
                         reserve);
}

int32_t MinuteTradeBlock::AddTrades(const RecordBlock& source, int32_t destination, uint32_t minutes_per_bucket,
                                    int32_t count, bool real_sizes) {
  if (destination == kAtEnd) destination = GetCount();
  // A block cannot be its own source, because storing survivors could overwrite rows not yet read.
  if (destination < 0 || destination > GetCount() || &source == this) return kNoRow;
  if (count == kAllRows || count > source.GetCount()) count = source.GetCount();
  if (count <= 0) return destination;
  TakeTimesOf(source);

  TradeBucket bucket;
  uint32_t open_bucket = kNoBucket;
  for (int32_t row = 0; row < count; ++row) {
    TickEntry trade;
    if (!source.GetTrade(trade, row)) continue;
    // A bucket length of 0 is taken as 1, which avoids dividing by zero. With a length of 5,
    // minutes 10 to 14 share bucket 2.
    const uint32_t number = trade.Time / std::max(minutes_per_bucket, uint32_t{1});
    if (number != open_bucket) {
      // A change of number closes the bucket for good. Trades of one bucket must therefore be
      // adjacent in the source, or they are thinned as separate buckets.
      if (!StoreBucket(bucket, source, destination)) return kNoRow;
      bucket = {};
      open_bucket = number;
    }
    if (trade.Size == 0 && !real_sizes) trade.Size = 1;
    if (open_bucket != kNoBucket) bucket.Add(row, trade);
  }
  // No later trade closes the last bucket, so it is stored here.
  if (!StoreBucket(bucket, source, destination)) return kNoRow;
  Compact();
  return destination;
}

bool MinuteTradeBlock::StoreBucket(const TradeBucket& bucket, const RecordBlock& source, int32_t& destination) {
  for (const auto [row, size] : bucket.Survivors()) {
    TickEntry trade = source.GetEntry(row);
    // The bucket decides the size that a survivor carries; the other fields come from its source
    // row.
    trade.Size = size;
    if (!StoreRow(trade, destination, Reserve::kBulk)) return false;
    ++destination;
  }
  return true;
}

bool MinuteTradeBlock::AppendRange(const RecordBlock& source, int32_t first, int32_t last, const TraceFilter*) {
  if (!AppendBlock(source, first, last)) return false;
  TakeTimesOf(source);
  return true;
}

bool MinuteTradeBlock::AppendBlock(const RecordBlock& source, int32_t first, int32_t last) {
  RowRange rows = ExistingRows(source, first, last);
  // Joining advances rows.begin past what it took, so the loop below copies only the rest.
  if (&source == this || !JoinLastMinute(source, rows)) return false;
  for (int32_t row = rows.begin; row < rows.end; ++row) {
    TickEntry trade;
    if (source.GetTrade(trade, row) && !StoreRow(trade, GetCount(), Reserve::kBulk)) return false;
  }
  Compact();
  return true;
}

// Takes the rows that continue our last minute off the front of the range.
bool MinuteTradeBlock::JoinLastMinute(const RecordBlock& source, RowRange& rows) {
  const uint32_t minute = columns_.Minute(GetCount() - 1);
  const auto continues = [&] { return rows.begin < rows.end && source.GetMinute(rows.begin).minute == minute; };
  if (GetCount() == 0 || !continues()) return true;

  // Steps back to the first row of our last minute, where the thinned rows will be written.
  int32_t start = GetCount() - 1;
  while (start > 0 && columns_.Minute(start - 1) == minute) --start;
  // Our rows and the source's are gathered in a separate block, since AddTrades() refuses to read
  // from the block it writes.
  TickBlock joined;
  if (!joined.AppendRange(*this, start)) return false;
  for (; continues(); ++rows.begin) {
    if (joined.Append(source.GetEntry(rows.begin)) == kNoRow) return false;
  }
  // Real sizes are asked for so that a size of 0 stays 0 instead of becoming 1.
  const int32_t end = AddTrades(joined, start, 1, kAllRows, /*real_sizes=*/true);
  if (end == kNoRow) return false;
  // The minute may now need fewer rows. If it held rows 40 to 43 and three remain, end is 43 and
  // the stale row 43 is cut off.
  columns_.Truncate(end);
  return true;
}

}  // namespace velmora
