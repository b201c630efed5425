// From a tick to the sink of a snapshot whose counters and derived fields are all in use.

#include <cstdlib>

#include "figures.h"
#include "offline_client.h"
#include "operators/data/snapshot/op_snapshot.h"
#include "router/snapshot_messages.h"
#include "support/tick_stream.h"

namespace velmora {
namespace {

constexpr size_t kTicks = 1'000'000;

struct ReadingSink final : ISSSetSink {
  void OnFieldsChanged(SnapshotSet* set, int32_t /*count*/, const uint8_t* ids) override {
    // Reads one changed field back, as a host would, so that the cost of a read is part of the
    // figure.
    DoNotOptimize(set->RetDouble(ids[0]));
    ++calls;
  }

  size_t calls = 0;
};

std::vector<TickEntry> MakeTicks() {
  std::vector<TickEntry> ticks = MakeTickStream(kTicks);
  for (TickEntry& tick : ticks) {
    // A trade is marked as carrying volume and any other tick as a best quote.
    tick.Flags |= tick.IsTrade() ? summary_tick_flags::kCarriesVolume : summary_tick_flags::kBestQuote;
  }
  return ticks;
}

router::DaySummary FullDay() {
  router::DaySummary day{.day = 1};
  // Fills slots 0 to 104 with values that differ, 25,000 to 25,104, so no two slots look alike.
  for (uint8_t slot = 0; slot <= 104; ++slot) day.slots[slot] = 25'000u + slot;
  return day;
}

double UpdatesPerSecond() {
  OfflineClient<OpSnapshot> client(OpType::kSnapshot);
  OpManager& manager = client.manager();
  ReadingSink sink;
  const auto set = manager.CreateSnapshotSet<SnapshotSet>("ABC");
  set->SetSink(&sink);
  // The source exists only once the set above has been created, so the tag cannot be read earlier.
  const OpTag tag = client.source().tag();
  // The day's summary goes in ahead of the ticks, so the timed updates work on a snapshot that is
  // already filled.
  manager.DeliverMessage(tag, MessageType::kSnapshot, router::SnapshotAnswer({.chunks = 0x0F}, FullDay()));

  const std::vector<TickEntry> ticks = MakeTicks();
  return kTicks / BestSecondsFor([&] {
           sink.calls = 0;
           for (const TickEntry& tick : ticks) manager.DeliverTick(tag, tick);
           // A floor of 500,000 calls and not an exact count, as a tick that changes no field need
           // not be announced. The speed is still per tick delivered.
           if (sink.calls < kTicks / 2) std::abort();
         });
}

}  // namespace
}  // namespace velmora

int main() { velmora::PrintFigure("snapshot_updates_per_second", velmora::UpdatesPerSecond()); }
