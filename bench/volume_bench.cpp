#include <cstdlib>
#include <random>
#include <vector>

#include "figures.h"
#include "records/volume/edb_volume.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

constexpr uint32_t kTimedAllocations = 200'000;
constexpr uint32_t kChainLength = 2000;
constexpr uint32_t kDataLength = 8192;

// Each allocation is given back at once, so the list stays as it is.
double SecondsToAllocateAmong(uint32_t extents) {
  std::mt19937 random(1);
  const auto any_size = [&] { return static_cast<uint32_t>(64 + random() % 4000); };
  FreeList free;
  for (uint32_t n = 1; n <= extents; ++n) free.AddFreeExtent({n * 8192, 100 + any_size()});
  return BestSecondsFor([&] {
    for (uint32_t n = 0; n < kTimedAllocations; ++n) {
      const uint32_t size = any_size();
      const uint32_t address = free.AllocFromFree(size);
      if (address == 0 || !free.AddFreeExtent({address, size})) std::abort();
    }
  });
}

double ReadOverPlainRead() {
  const TempFolder folder;
  EDBVolume volume(/*read_only=*/false);
  volume.SetName(folder.PathOf("bench"), nullptr);
  EDBBlockHeader block;
  block.ea = 1;
  block.data.resize(kDataLength);
  std::ranges::generate(block.data, [random = std::mt19937(1)]() mutable { return static_cast<uint8_t>(random()); });
  std::vector<uint32_t> addresses;
  for (uint32_t n = 1; n <= kChainLength; ++n) {
    block.dwTimeA = 100 * n;
    block.dwTimeZ = 100 * n + 50;
    addresses.push_back(volume.AddBlock(block, /*no_flush=*/true));
  }

  const double chain = BestSecondsFor([&] {
    uint32_t blocks = 0;
    for (uint32_t at = volume.ReadOldest(block, 1, true); at != kNoBlock; at = volume.ReadNewer(block, true)) ++blocks;
    if (blocks != kChainLength) std::abort();
  });
  const File file = File::Open(folder.PathOf("bench.EDB"), OpenMode::kRead);
  std::vector<uint8_t> bytes(EDBBlockHeader::kSize + kDataLength);
  return chain / BestSecondsFor([&] {
           for (const uint32_t address : addresses) {
             if (!file.ReadExactlyAt(address, bytes)) std::abort();
           }
         });
}

}  // namespace
}  // namespace velmora

int main() {
  using namespace velmora;
  PrintFigure("volume_alloc_growth", SecondsToAllocateAmong(100'000) / SecondsToAllocateAmong(1000));
  PrintFigure("volume_read_vs_pread", ReadOverPlainRead());
}
