// What reading a random tick costs in a long series, compared with a short one.

#include <cstdint>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "figures.h"
#include "offline_client.h"
#include "support/given_ticks.h"

namespace velmora {
namespace {

constexpr int kTicksPerBlock = 1000;
constexpr int kReads = 500'000;

std::vector<OpGivenTicks::Ticks> MakeBlocks(int ticks) {
  std::mt19937 random(1);
  const uint32_t first_minute = ETime::FromCalendar(2003, 6, 18).value() / ETime::kMinute;
  std::vector<OpGivenTicks::Ticks> blocks;
  // One tick falls on each second, with whole minutes and seconds kept apart: tick 125 is two
  // minutes after the first, at second 5.
  for (int i = 0; i < ticks; ++i) {
    if (i % kTicksPerBlock == 0) blocks.emplace_back();
    blocks.back().push_back({.Time = first_minute + static_cast<uint32_t>(i / 60),
                             .Seconds = static_cast<uint8_t>(i % 60),
                             .PriceType = kPriceType2Decimals,
                             .Flags = tick_flags::kSale,
                             .Price = static_cast<int32_t>(5000 + random() % 100),
                             .Size = static_cast<uint32_t>(100 + 100 * (random() % 20))});
  }
  return blocks;
}

double SecondsForReadsAmong(int ticks) {
  OfflineClient<OpGivenTicks> client(OpType::kTraces);
  const auto set = client.Open("ABC,T");
  set->Init(ticks, 0);
  const std::lock_guard guard(client.manager().lock());
  // The first block's index is chosen so that the last is 0: 10,000 ticks make ten blocks, -9 to
  // 0. The tick count must be a multiple of kTicksPerBlock for this to hold.
  client.source().Place(1 - ticks / kTicksPerBlock, MakeBlocks(ticks));

  // Looked up once, so that finding the field by name is not part of the timed reads.
  const int16_t price = set->GetFieldIx("Price");
  // The generator carries on from run to run, so each run reads other places.
  std::minstd_rand random(2);
  return BestSecondsFor([&] {
    for (int read = 0; read < kReads; ++read) {
      // Gives 0 down to -(ticks - 1), with 0 the newest. The remainder is made signed before it is
      // negated, since an unsigned value would wrap.
      const auto index = -static_cast<int32_t>(random() % static_cast<uint32_t>(ticks));
      if (double value; !set->GetRecDouble(index, price, &value)) throw std::runtime_error("a tick is missing");
    }
  });
}

}  // namespace
}  // namespace velmora

int main() {
  using namespace velmora;
  PrintFigure("tick_read_growth", SecondsForReadsAmong(1'000'000) / SecondsForReadsAmong(10'000));
}
