/*
 * Keeps ticks as a seconds column beside a set of columns for the minute and the other fields,
 * copies rows from other blocks, and finds where two overlapping blocks meet. Both stores are
 * indexed by row and must stay equally long, so StoreRow() undoes a half-made append and Read()
 * empties the block when the counts differ. Appending goes row by row through CopyRows() to
 * StoreRow(), with bulk room that Compact() gives back at the end.
 */
#include "records/tick_block.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velmora {
namespace {

constexpr uint8_t kVersionWithoutUnusedColumn = 2;  // Read, but never written.

constexpr int32_t kOverlapProbes = 5;
constexpr int64_t kOverlapWindowSeconds = 3;

// Time and price type are not compared, and the flags in kKeepIndividually may differ.
bool IsSameUpdate(const TickEntry& a, const TickEntry& b) {
  return ((a.Flags ^ b.Flags) & ~tick_flags::kKeepIndividually) == 0 && a.Indicator == b.Indicator &&
         a.Exchange == b.Exchange && a.Price == b.Price && a.Size == b.Size;
}

int32_t LastRowAt(const TickBlock& block, TickTime time) { return block.FindTimeEdge(time.minute, time.second, false); }

// The row that holds the same update as `wanted` at the same second or, failing that, near it.
std::optional<int32_t> FindSameUpdate(const TickBlock& block, const TickEntry& wanted) {
  const auto seconds_late = [&](int32_t row) { return block.GetMinute(row).SecondsSince(wanted.When()); };
  const auto matches = [&](int32_t row) {
    return std::abs(seconds_late(row)) <= kOverlapWindowSeconds && IsSameUpdate(block.GetEntry(row), wanted);
  };
  // LastRowAt() answers GetCount() for a time after the last row and -1 for one before the first.
  // With -1 the downward loop is skipped and the upward one begins at row 0.
  const int32_t start = std::min(LastRowAt(block, wanted.When()), block.GetCount() - 1);
  std::optional<int32_t> candidate;
  for (int32_t row = start; row >= 0 && seconds_late(row) >= -kOverlapWindowSeconds; --row) {
    if (!matches(row)) continue;
    if (seconds_late(row) == 0) return row;
    // Going down, the first near match is the highest row, and lower ones do not replace it.
    if (!candidate) candidate = row;
  }
  for (int32_t row = start + 1; row < block.GetCount() && seconds_late(row) <= kOverlapWindowSeconds; ++row) {
    if (!matches(row)) continue;
    if (seconds_late(row) == 0) return row;
    // Going up, each near match replaces the candidate: for an update at second 30 with matches at
    // 29, 31 and 32, the row at 32 is the answer.
    candidate = row;
  }
  return candidate;
}

// Looks for the other block's rows from `edge` inward, and answers the row one step `outward` of the one found.
int32_t FindResume(const TickBlock& block, const TickBlock& other, int32_t edge, int32_t outward) {
  std::optional<int32_t> found;
  for (int32_t probe = 0; probe < kOverlapProbes && !found; ++probe) {
    // An empty other block ends here before its edge is read. One with fewer than five rows, none
    // of them found, also gets kNoRow, while one with five or more is placed by the time of its
    // edge row.
    if (probe == other.GetCount()) return RecordBlock::kNoRow;
    found = FindSameUpdate(block, other.GetEntry(edge - probe * outward));
  }
  // A time before the first row gives -1, so with a step of 1 the answer is row 0.
  const int32_t row = (found ? *found : LastRowAt(block, other.GetMinute(edge))) + outward;
  return block.HasRow(row) ? row : RecordBlock::kNoRow;
}

}  // namespace

bool TickBlock::Write(ByteWriter& out) const {
  WriteArchiveHeader(out);
  // Version 1 has a further column between the seconds and the rest. ReadColumns() expects it
  // there, so an empty one is written.
  const DeltaColumn unused;
  return seconds_.Write(out) && unused.Write(out) && columns_.Write(out);
}

bool TickBlock::Read(ByteReader& in) {
  if (ReadColumns(in)) return true;
  Clear();
  return false;
}

bool TickBlock::ReadColumns(ByteReader& in) {
  const uint8_t version = ReadArchiveVersion(in);
  if ((version != kArchiveVersion && version != kVersionWithoutUnusedColumn) || !seconds_.Read(in)) return false;
  DeltaColumn unused;
  if (version == kArchiveVersion && !unused.Read(in)) return false;
  return columns_.Read(in) && seconds_.Count() == static_cast<uint32_t>(columns_.Count());
}

void TickBlock::Clear() {
  seconds_.Free();
  columns_.Clear();
}

void TickBlock::Compact() {
  seconds_.Compact();
  columns_.Compact();
}

uint8_t TickBlock::GetSeconds(int32_t row) const {
  // A negative row turns into an index far beyond the count, which reads as 0.
  return static_cast<uint8_t>(seconds_.GetUnsigned(static_cast<uint32_t>(row)));
}

TickEntry TickBlock::GetEntry(int32_t row) const {
  return {.Time = GetMinuteAt(row),
          .Seconds = GetSeconds(row),
          .PriceType = GetPriceType(row),
          .Flags = GetFlags(row),
          .Indicator = columns_.Get<uint32_t>(kIndicator, row),
          .Exchange = GetExchange(row),
          .Price = GetPrice(row),
          .Size = GetSize(row)};
}

bool TickBlock::GetTrade(TickEntry& entry, int32_t row) const {
  entry.Flags = GetFlags(row);
  if (!entry.IsTrade()) return false;
  entry.Time = GetMinuteAt(row);
  entry.PriceType = GetPriceType(row);
  entry.Price = GetPrice(row);
  entry.Size = GetSize(row);
  return true;
}

bool TickBlock::SetEntry(const TickEntry& entry, int32_t row) { return StoreRow(entry, row, Reserve::kNormal); }

bool TickBlock::StoreRow(const TickEntry& entry, int32_t row, Reserve reserve) {
  if (row < 0 || row > GetCount()) return false;
  const TickColumns<kFieldCount>::Values values = {entry.Flags,
                                                   entry.PriceType,
                                                   static_cast<int32_t>(entry.Indicator),
                                                   static_cast<int32_t>(entry.Exchange),
                                                   entry.Price,
                                                   static_cast<int32_t>(entry.Size)};
  if (seconds_.Store(static_cast<uint32_t>(row), entry.Seconds, reserve) &&
      columns_.SetRow(row, entry.Time, values, reserve)) {
    return true;
  }
  // If the seconds went in but the columns did not, an appended row has left one second too many.
  // After a failed rewrite of an existing row this drops nothing.
  seconds_.Truncate(static_cast<uint32_t>(GetCount()));
  return false;
}

bool TickBlock::AppendRange(const RecordBlock& source, int32_t first, int32_t last, const TraceFilter* filter) {
  const auto* ticks = dynamic_cast<const TickBlock*>(&source);
  if (ticks && ticks->CanCopyColumns()) return CopyColumns(*ticks, first, last, GetCount(), filter);
  // A minute block offers its columns too, so its rows are filtered as a column copy would filter them.
  const auto rule =
      source.CanCopyColumns() ? TraceFilter::Rule::kExchangesAndPrice : TraceFilter::Rule::kExchangesElsePrice;
  return CopyRows(source, ExistingRows(source, first, last), GetCount(), filter, rule);
}

bool TickBlock::CopyColumns(const TickBlock& source, int32_t first, int32_t last, int32_t destination,
                            const TraceFilter* filter) {
  return CopyRows(source, ExistingRows(source, first, last), destination, filter,
                  TraceFilter::Rule::kExchangesAndPrice);
}

bool TickBlock::CopyRows(const RecordBlock& source, RowRange rows, int32_t destination, const TraceFilter* filter,
                         TraceFilter::Rule rule) {
  for (int32_t row = rows.begin; row < rows.end; ++row) {
    const TickEntry entry = source.GetEntry(row);
    // A refused row does not advance the destination, so the accepted ones are written without
    // gaps.
    if (filter && !filter->Accepts(entry, rule)) continue;
    // Rows written before a failure stay in the block.
    if (!StoreRow(entry, destination, Reserve::kBulk)) return false;
    ++destination;
  }
  Compact();
  return true;
}

int32_t TickBlock::FindResumeAfter(const TickBlock& other) const {
  return FindResume(*this, other, other.GetCount() - 1, 1);
}

int32_t TickBlock::FindResumeBefore(const TickBlock& other) const { return FindResume(*this, other, 0, -1); }

}  // namespace velmora
