/*
 * Deletes at most one block per key in a pass that may span several calls. base_ holds the
 * earliest end found at the start and cursor_ the next key; keeping base_ fixed stops the cutoff
 * from creeping forward as blocks go.
 */
#include "records/volume/purger.h"

namespace velmora {
namespace {

constexpr uint64_t kYoungestPurgeable = 60 * ETime::kDay;

}  // namespace

bool Purger::Purge(uint32_t hours, Millis budget) {
  const Deadline deadline = Deadline::After(budget);
  if (base_ == 0) {
    base_ = FindEarliestEnd();
    cursor_ = 1;
  }
  if (base_ == 0 || base_ + kYoungestPurgeable >= ETime::Now().value()) return false;

  const uint64_t cutoff = base_ + uint64_t{hours} * ETime::kHour;
  while (cursor_ < storage_.index.count() && !deadline.HasPassed()) PurgeKey(cursor_++, cutoff);
  if (cursor_ < storage_.index.count()) return true;
  base_ = 0;
  return false;
}

uint32_t Purger::FindEarliestEnd() const {
  uint32_t earliest = 0;
  // Key 0 is left out, since its entry describes the free list. An entry that cannot be read is
  // passed over.
  for (uint32_t key = 1; key < storage_.index.count(); ++key) {
    const uint32_t end = storage_.index.GetIndexWord(key, IndexWord::kOldestEnd).value_or(0);
    if (end != 0 && (earliest == 0 || end < earliest)) earliest = end;
  }
  return earliest;
}

void Purger::PurgeKey(uint32_t key, uint64_t cutoff) {
  const auto end = storage_.index.GetIndexWord(key, IndexWord::kOldestEnd);
  // A key without blocks has end 0 and gets past this test; the check of `oldest` stops it.
  if (!end || *end > cutoff) return;
  const uint32_t oldest = storage_.index.GetIndexWord(key, IndexWord::kOldest).value_or(0);
  if (oldest != 0 && !links_.FreeBlockAt(key, oldest)) ++storage_.errors;
}

}  // namespace velmora
