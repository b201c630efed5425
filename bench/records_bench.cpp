/*
 * Measures three costs of keeping and sending ticks: whether appending gets dearer as a block
 * grows, how many bytes a tick takes once a block is written out, and how fast a receiver rebuilds
 * ticks from deltas. One generated stream serves all three. A failed append, write or decode
 * aborts the program, so the figures stand for work that was completed.
 */
#include <cstdlib>
#include <span>
#include <vector>

#include "figures.h"
#include "records/ba_sale_record.h"
#include "records/tick_block.h"
#include "support/tick_stream.h"

namespace velmora {
namespace {

constexpr size_t kShortBlock = 10'000;
constexpr size_t kLongBlock = 1'000'000;
constexpr size_t kTimedAppends = 10'000;

void Append(TickBlock& block, std::span<const TickEntry> ticks) {
  for (const TickEntry& tick : ticks) {
    if (block.Append(tick) == RecordBlock::kNoRow) std::abort();
  }
}

// The same ticks are timed onto blocks of either length.
double SecondsToAppendAt(size_t rows, std::span<const TickEntry> ticks) {
  const auto timed = ticks.last(kTimedAppends);
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < 7; ++run) {
    // Each run needs a fresh block, because the timed appends lengthen it. Filling it stays
    // outside the timing, which is why this loop does not use BestSecondsFor.
    TickBlock block;
    // Takes the rows just before the timed ticks. Of 1,010,000 ticks, a short block gets numbers
    // 990,000 to 999,999, and the timed ones follow on directly.
    Append(block, ticks.last(rows + kTimedAppends).first(rows));
    best = std::min(best, SecondsFor([&] { Append(block, timed); }));
  }
  return best;
}

double BytesPerTick(std::span<const TickEntry> ticks) {
  TickBlock block;
  Append(block, ticks);
  ByteWriter archive;
  if (!block.Write(archive)) std::abort();
  return static_cast<double>(archive.size()) / static_cast<double>(ticks.size());
}

double DeltaDecodesPerSecond(std::span<const TickEntry> ticks) {
  BASaleRecord sender;
  sender.record_id = 1000;
  sender.entry = ticks.front();
  const std::vector<uint8_t> full_form = sender.Encode();
  std::vector<std::vector<uint8_t>> deltas;
  // The first delta repeats the tick that the full form already carries, so there are as many
  // deltas as ticks.
  for (const TickEntry& tick : ticks) deltas.push_back(sender.EncodeDelta(tick));

  const double seconds = BestSecondsFor([&] {
    // A new receiver starts each run from the full form, since the deltas build on one another
    // from there.
    BASaleRecord receiver;
    if (receiver.Decode(full_form) == 0) std::abort();
    for (const auto& delta : deltas) {
      const auto header = BASaleRecord::ReadDeltaHeader(delta);
      if (!header || receiver.ApplyDelta(delta, header->bit_position) != BASaleRecord::DeltaResult::kApplied) {
        std::abort();
      }
    }
    // A wrongly decoded delta could go unnoticed on the way, so the end state is compared with the
    // last tick sent.
    if (receiver.entry != ticks.back()) std::abort();
  });
  return static_cast<double>(deltas.size()) / seconds;
}

}  // namespace
}  // namespace velmora

int main() {
  using namespace velmora;
  // The extra ticks leave room for the timed tail behind the longest block.
  const std::vector<TickEntry> ticks = MakeTickStream(kLongBlock + kTimedAppends);
  // Near 1 means that an append costs the same at 1,000,000 rows as at 10,000.
  PrintFigure("tick_append_growth", SecondsToAppendAt(kLongBlock, ticks) / SecondsToAppendAt(kShortBlock, ticks));
  PrintFigure("bytes_per_tick", BytesPerTick(ticks));
  PrintFigure("delta_decodes_per_second", DeltaDecodesPerSecond(ticks));
}
