// From a quote, as the real-time feed delivers it, through a book of 1,000 rows a side to the host's sink.

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "client/client_core.h"
#include "figures.h"
#include "operators/data/depth/op_level_ii.h"
#include "operators/framework/op_manager.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

constexpr uint32_t kParticipants = 1000;
constexpr uint32_t kUpdates = 1'000'000;

class CountingSink final : public ILevelIISetSink {
 public:
  void OnNotify(LevelIISet*, Kind kind, uint32_t, uint32_t row, uint32_t) override {
    // A notice of another kind, or one that names no row, is left out, so the total can be held
    // against the number of quotes.
    if (kind == kRowChanged && row != kNoRow) ++updates;
  }

  uint32_t updates = 0;
};

// Each goes to a random place in the book.
std::vector<TickEntry> MakeQuotes() {
  std::mt19937 random(1);
  const auto below = [&](uint32_t limit) { return static_cast<uint32_t>(random() % limit); };
  std::vector<TickEntry> quotes;
  for (uint32_t i = 0; i < kUpdates; ++i) {
    // Bids and asks alternate, prices run from 5000 to 5199 and sizes from 100 to 900. Members in
    // braces are evaluated in order, so the three draws give the same quotes each time.
    quotes.push_back({.Time = 1000,
                      .PriceType = 12,
                      .Flags = i % 2 == 0 ? tick_flags::kBid : tick_flags::kAsk,
                      .Exchange = below(kParticipants),
                      .Price = static_cast<int32_t>(5000 + below(200)),
                      .Size = 100 * (1 + below(9))});
  }
  return quotes;
}

double UpdatesPerSecond() {
  OpTag tag = OpTag::kNone;
  // The tag is copied out while the operator is made, because DeliverTick below addresses the book
  // by it.
  const auto make_book = [&](const OpContext& context) {
    auto op = MakeOperator<OpLevelII>(context);
    tag = op->tag();
    return op;
  };
  const TempFolder folder;
  ClientCore client(folder.path(), nullptr);
  OpManager manager(client, make_book);
  // Declared before the book, and so destroyed after it, because the book is given a pointer to
  // it.
  CountingSink sink;
  const auto book = manager.CreateLevelIISet<LevelIISet>("#NYSE:ABC");
  book->SetSink(&sink);
  book->Init();

  const std::vector<TickEntry> quotes = MakeQuotes();
  return kUpdates / BestSecondsFor([&] {
           // The book keeps its rows from run to run; only the count starts again. By the end of
           // the loop there must be exactly one row change per quote, or the benchmark aborts
           // instead of printing a speed for work that was not done.
           sink.updates = 0;
           for (const TickEntry& quote : quotes) manager.DeliverTick(tag, quote);
           if (sink.updates != kUpdates) std::abort();
         });
}

}  // namespace
}  // namespace velmora

int main() { velmora::PrintFigure("book_updates_per_second", velmora::UpdatesPerSecond()); }
