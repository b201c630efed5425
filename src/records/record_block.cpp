/*
 * Builds searching by time, appending, comparing and loading on the virtual methods of the derived
 * blocks, and handles the head that their archives share. The searches rely on the rows being in
 * order of time.
 */
#include "records/record_block.h"

#include <algorithm>

namespace velmora {

int32_t RecordBlock::FindTime(uint32_t minute, int32_t second) const {
  const TickTime wanted{minute, second};
  int32_t low = 0;
  int32_t high = GetCount() - 1;
  if (high < 0 || GetMinute(low) == wanted) return 0;
  if (wanted < GetMinute(low)) return kNoRow;
  if (GetMinute(high) == wanted) return high;
  if (wanted > GetMinute(high)) return high + 1;
  // From here on the row at low is before the wanted time and the one at high after it, so once
  // they are neighbours, high is the first later row.
  while (high - low > 1) {
    const int32_t middle = low + (high - low) / 2;
    const TickTime time = GetMinute(middle);
    if (time == wanted) return middle;
    (time < wanted ? low : high) = middle;
  }
  return high;
}

int32_t RecordBlock::FindTimeEdge(uint32_t minute, int32_t second, bool first) const {
  // The search may land on any of several rows with this time; the loop walks from there to the
  // edge.
  int32_t row = FindTime(minute, second);
  if (!HasRow(row)) return row;
  const int32_t step = first ? -1 : 1;
  while (HasRow(row + step) && GetMinute(row + step) == TickTime{minute, second}) row += step;
  return row;
}

bool RecordBlock::LoadFromBlock(StoredBlock& block, bool release) {
  ByteReader in(block.data);
  const bool loaded = Read(in);
  // The reader works on block.data, so the bytes can go only now; they go even if Read() failed.
  if (release) block.ReleaseData();
  return loaded;
}

int32_t RecordBlock::Append(const TickEntry& entry) {
  const int32_t row = GetCount();
  return SetEntry(entry, row) ? row : kNoRow;
}

bool RecordBlock::CheckAgainst(const RecordBlock& other) const {
  if (other.GetCount() > GetCount()) return false;
  for (int32_t row = 0; row < other.GetCount(); ++row) {
    if (other.GetEntry(row) != GetEntry(row)) return false;
  }
  return true;
}

RecordBlock::RowRange RecordBlock::ExistingRows(const RecordBlock& block, int32_t first, int32_t last) {
  // Of 10 rows, 7 to 20 gives {7, 10}; a first row of 12 is pulled back to 10, which makes the
  // range empty.
  const int32_t end = last == kLastRow || last >= block.GetCount() ? block.GetCount() : std::max(last + 1, 0);
  return {std::clamp(first, 0, end), end};
}

void RecordBlock::WriteArchiveHeader(ByteWriter& out) { out.U8(kArchiveVersion).U16(0); }

uint8_t RecordBlock::ReadArchiveVersion(ByteReader& in) {
  const uint8_t version = in.U8();
  in.Skip(sizeof(uint16_t));
  return version;
}

}  // namespace velmora
