/*
 * Walks the free list by address and has the mover close a gap when the next one is near and
 * either is small, with resume_ keeping the place between calls.
 */
#include "records/volume/compactor.h"

namespace velmora {
namespace {

constexpr uint32_t kCompactLimit = 2048;
constexpr uint32_t kFarApart = 65'536;
constexpr Millis kPassPeriod = 6 * 3'600'000;

bool IsWorthMerging(Extent first, Extent second) {
  return second.start - first.start < kFarApart && (first.length <= kCompactLimit || second.length <= kCompactLimit);
}

}  // namespace

bool Compactor::Compact(Millis budget) {
  const FreeList& free = storage_.space.free_list();
  if (free.count() <= 1) return true;  // No pass is made, so the six hours do not begin.
  if (resume_ + 2 >= free.count()) resume_ = 0;

  const Deadline deadline = Deadline::After(budget);
  bool moved = false;
  bool timed_out = false;
  for (auto gap = free.Nth(resume_); gap;) {
    const auto next = free.From(gap->end());
    timed_out = next && deadline.HasPassed();
    if (!next || timed_out) break;
    if (IsWorthMerging(*gap, *next)) {
      moved = true;
      // The list has changed, so it is searched again from the same start; resume_ stays, as this
      // position may merge again.
      gap = mover_.CloseGap(*gap) ? free.From(gap->start) : std::nullopt;
    } else {
      ++resume_;
      gap = next;
    }
  }
  // A failed flush ends the pass, so the six hours begin.
  if (moved && !storage_.Flush()) timed_out = false;
  if (!timed_out) next_pass_ = Deadline::After(kPassPeriod);
  return timed_out;
}

}  // namespace velmora
