// What reading a random tick costs in a long series, compared with a short one.

#include <cstdint>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "client/client_core.h"
#include "figures.h"
#include "library/operator_table.h"
#include "operators/framework/op_manager.h"
#include "router/client_messages.h"
#include "support/given_ticks.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

constexpr int kTicksPerBlock = 1000;
constexpr int kReads = 500'000;

std::vector<OpGivenTicks::Ticks> MakeBlocks(int ticks) {
  std::mt19937 random(1);
  const uint32_t first_minute = ETime::FromCalendar(2003, 6, 18).value() / ETime::kMinute;
  std::vector<OpGivenTicks::Ticks> blocks;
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
  OpManager* manager = nullptr;
  OpGivenTicks* source = nullptr;
  const auto make_operator = [&](const OpContext& context) -> std::unique_ptr<OpBase> {
    if (context.request.type != OpType::kTraces) return CreateOperator(context);
    return std::unique_ptr<OpBase>(source = new OpGivenTicks(context));
  };
  const TempFolder folder;
  ClientCore client(
      folder.path(),
      [&](ClientCore& core) { return std::unique_ptr<OpManager>(manager = new OpManager(core, make_operator)); }, {});
  if (!client.Start()) throw std::runtime_error("the client did not start");
  client.permissions().OnPermissions(router::PermissionsAnswer(std::vector<uint32_t>{0xF000'0000}));
  router::Listing listing;
  listing.symbol = "ABC";
  listing.server_id = 1;
  listing.permission_slot = 0;
  client.symbols().OnSymbolIds(router::SymbolAnswer("ABC", listing), *manager);

  const auto set = manager->CreateTRecordSet("ABC,T", AutoUpdate::kFollow);
  if (!set) throw std::runtime_error("the request was refused");
  set->Init(ticks, 0);
  const std::lock_guard guard(manager->lock());
  source->Place(1 - ticks / kTicksPerBlock, MakeBlocks(ticks));

  const int16_t price = set->GetFieldIx("Price");
  std::minstd_rand random(2);
  return BestSecondsFor([&] {
    for (int read = 0; read < kReads; ++read) {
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
