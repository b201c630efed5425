/*
 * Walks a chain from its oldest block and filters the rows of each block in memory. A sift loads
 * the content, copies the rows to keep into a second block, and archives that over the walked
 * block; RewriteBlock then replaces or removes the stored one. Blocks without a row in the range
 * are not written. A failure ends the walk, but blocks already rewritten stay so.
 */
#include "records/volume/range_deleter.h"

#include "records/es_array_block.h"

namespace velmora {
namespace {

enum class Sifted { kUntouched, kChanged, kFailed };

bool EndsBefore(const EDBBlockHeader& block, uint32_t time) { return block.dwTimeA < time && block.dwTimeZ < time; }

// Hands `keep` each row outside the range, provided that some row lies inside.
template <class TimeOf, class Keep>
Sifted SiftRows(uint32_t rows, DeletedRange range, TimeOf time_of, Keep keep) {
  // A first pass only looks for a row in the range, so an unaffected block costs no copying. For
  // times 10, 20, 30, 40 and the range 20 to 30 it stops at row 1, and the second pass keeps 10
  // and 40.
  uint32_t untouched = 0;
  while (untouched < rows && !range.Holds(time_of(untouched))) ++untouched;
  if (untouched == rows) return Sifted::kUntouched;
  for (uint32_t row = 0; row < rows; ++row) {
    if (!range.Holds(time_of(row)) && !keep(row)) return Sifted::kFailed;
  }
  return Sifted::kChanged;
}

template <class Rows>
Sifted Archive(const Rows& rows, uint32_t count, uint32_t first_time, uint32_t last_time, StoredBlock& block) {
  ByteWriter out;
  if (!rows.Write(out) || !out.ok()) return Sifted::kFailed;
  // Assigned only once the archive is complete, so a failed write leaves the block's content as it
  // was.
  block = {first_time, last_time, count, {out.bytes().begin(), out.bytes().end()}};
  return Sifted::kChanged;
}

Sifted SiftRecords(StoredBlock& block, DeletedRange range, RecordBlock& stored, RecordBlock& kept) {
  // The work block is shared by the whole walk and may still hold rows of the block before.
  kept.Clear();
  if (!stored.LoadFromBlock(block, /*release=*/false)) return Sifted::kFailed;
  // Fewer rows than the header promises count as damage, and the block is not rewritten from them.
  if (static_cast<uint32_t>(stored.GetCount()) < block.dwNItems) return Sifted::kFailed;
  const Sifted sifted = SiftRows(
      block.dwNItems, range, [&](uint32_t row) { return stored.GetTime(static_cast<int32_t>(row)).value(); },
      [&](uint32_t row) { return kept.Append(stored.GetEntry(static_cast<int32_t>(row))) != RecordBlock::kNoRow; });
  if (sifted != Sifted::kChanged) return sifted;
  const int32_t count = kept.GetCount();
  return Archive(kept, static_cast<uint32_t>(count), kept.GetTime(0).value(), kept.GetTime(count - 1).value(), block);
}

// In day order; a day that is there already is overwritten.
bool PlaceDay(ESArrayBlock& days, const ESArrayRow& day) {
  // Searches back from the end, so days that arrive in order are placed at once. With 5 and 7
  // present, 6 stops at row 1, where a row is inserted first so that 7 is not overwritten.
  uint32_t row = days.Count();
  while (row > 0 && days.GetDay(row - 1) >= day.day) --row;
  if (row < days.Count() && days.GetDay(row) != day.day && !days.InsertRow(row)) return false;
  return days.SetRow(day, row) != ESArrayBlock::RowWrite::kFailed;
}

Sifted SiftDays(StoredBlock& block, DeletedRange range) {
  ESArrayBlock stored;
  ByteReader in(block.data);
  if (!stored.Read(in) || stored.Count() < block.dwNItems) return Sifted::kFailed;
  ESArrayBlock kept;
  ESArrayRow day;
  const Sifted sifted = SiftRows(
      block.dwNItems, range, [&](uint32_t row) { return stored.GetDay(row); },
      [&](uint32_t row) { return stored.GetRow(row, day) && PlaceDay(kept, day); });
  if (sifted != Sifted::kChanged) return sifted;
  return Archive(kept, kept.Count(), kept.GetDay(0), kept.GetDay(kept.Count() - 1), block);
}

}  // namespace

template <class Sift>
bool RangeDeleter::RewriteBlock(uint32_t address, EDBBlockHeader& block, Sift sift) {
  const Sifted sifted = block.dwNItems == 0 ? Sifted::kUntouched : sift(block);
  if (sifted != Sifted::kChanged) return sifted == Sifted::kUntouched;
  const auto old = links_.ReadLinked(block.ea, address);
  // A count of 0 here means that the sift kept no row, so the block leaves the chain.
  return old && (block.dwNItems == 0 ? links_.Remove(*old) : links_.Replace(*old, block) != 0);
}

template <class Sift>
bool RangeDeleter::Rewrite(uint32_t key, uint32_t skip_time, Sift sift) {
  if (key == 0) return false;
  // Skipping is allowed only if some block reaches `skip_time`; otherwise the whole chain is
  // opened.
  bool skipping = skip_time != 0 && HasBlockFrom(key, skip_time);
  bool done = true;
  ChainWalk walk = storage_.WalkFromOldest(key, /*read_data=*/true);
  while (done && walk.Next()) {
    // Once false it stays false, so a later block is opened whatever its times.
    skipping = skipping && EndsBefore(walk.block(), skip_time);
    done = skipping || RewriteBlock(walk.address(), walk.block(), sift);
  }
  done = done && !walk.broken();
  if (!done) storage_.MarkKeySuspect(key);
  // Runs after a failure too, because earlier blocks may have been replaced or removed by then.
  storage_.RebuildSamples(key);
  return done;
}

// Damage counts as such a block.
bool RangeDeleter::HasBlockFrom(uint32_t key, uint32_t time) const {
  // Starting from the newest block, the search usually ends at the first step.
  ChainWalk walk = storage_.WalkFromNewest(key, /*read_data=*/false);
  while (walk.Next()) {
    if (!EndsBefore(walk.block(), time)) return true;
  }
  return walk.broken();
}

bool RangeDeleter::DeleteRange(uint32_t key, DeletedRange range, RecordBlock& stored, RecordBlock& kept) {
  return Rewrite(key, range.skip_time, [&](StoredBlock& block) { return SiftRecords(block, range, stored, kept); });
}

bool RangeDeleter::DeleteRangeESArray(uint32_t key, DeletedRange range) {
  return Rewrite(key, range.skip_time, [&](StoredBlock& block) { return SiftDays(block, range); });
}

}  // namespace velmora
