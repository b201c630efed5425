// What an allocate/free pair costs on EMalloc, against malloc/free.

#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "figures.h"
#include "foundation/memory.h"

namespace velmora {
namespace {

// At most this many blocks are live at once; a replacement frees one before it allocates the next.
constexpr uint32_t kLiveBlocks = 100'000;
constexpr size_t kPairs = 2'000'000;

struct Replacement {
  uint32_t victim;
  uint32_t size;
};

// The seed is fixed and the list is drawn before any timing, so both allocators replay the same
// replacements and the random numbers cost them nothing.
std::vector<Replacement> RandomReplacements() {
  std::mt19937 random(1);
  std::uniform_int_distribution<uint32_t> victim(0, kLiveBlocks - 1);
  std::uniform_int_distribution<uint32_t> size(16, 256);
  std::vector<Replacement> replacements(kPairs);
  for (Replacement& replacement : replacements) replacement = {victim(random), size(random)};
  return replacements;
}

template <auto Allocate, auto Free>
double NanosecondsPerPair(const std::vector<Replacement>& replacements) {
  std::vector<void*> blocks(kLiveBlocks);
  // The starting blocks borrow the sizes of the first 100,000 replacements, so kPairs must not
  // fall below kLiveBlocks.
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = Allocate(replacements[i].size);
  // A run leaves every slot filled again, so it can be repeated without rebuilding the blocks.
  const double seconds = BestSecondsFor([&] {
    for (const auto [victim, size] : replacements) {
      Free(blocks[victim]);
      blocks[victim] = Allocate(size);
      *static_cast<volatile char*>(blocks[victim]) = 1;
    }
  });
  for (void* block : blocks) Free(block);
  // For instance, 0.04 seconds over 2,000,000 pairs is 20 ns a pair.
  return seconds * 1e9 / kPairs;
}

}  // namespace
}  // namespace velmora

int main() {
  using namespace velmora;
  // The C library skips its atomic operations until a process has had a second thread, as every host has.
  std::thread([] {}).join();

  const auto replacements = RandomReplacements();
  const double pooled = NanosecondsPerPair<AllocateBlock, FreeBlock>(replacements);
  const double heap = NanosecondsPerPair<std::malloc, std::free>(replacements);
  PrintFigure("alloc_pair_ns", pooled);
  PrintFigure("alloc_vs_malloc", pooled / heap);
}
