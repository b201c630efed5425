/*
 * Checks one side of an order book, which keeps one quote for each participant, sorted by the
 * comparison it was built with. Update places, moves or removes a quote and returns its new row
 * with the fields that changed; Row walks the result from the best quote on. Fixed cases pin down
 * the order, the comparison of price types and the size limit, and a random run compares the side
 * with a plain map.
 */
#include "operators/data/depth/book_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "velmora/level_ii_set.h"

namespace velmora {
namespace {

using Participants = std::vector<uint32_t>;

// The default price type, 12, has two decimals, so 1005 means 10.05.
TickEntry Quote(uint32_t participant, int32_t price, uint32_t size = 100, uint8_t price_type = 12) {
  return {.Time = 1000, .PriceType = price_type, .Exchange = participant, .Price = price, .Size = size};
}

Participants ParticipantsOf(const BookSide& side) {
  // Rows have no gaps, so the first empty one ends the side.
  Participants participants;
  for (int32_t i = 0; side.Row(i); ++i) participants.push_back(side.Row(i)->Exchange);
  return participants;
}

TEST(BookSideTest, OrdersByFirmnessPriceSizeTimeAndParticipant) {
  std::vector<TickEntry> quotes = {Quote(1, 1000), Quote(2, 1000), Quote(3, 1000), Quote(4, 1000, 200),
                                   Quote(5, 1005), Quote(6, 2000), Quote(7, 500)};
  // Quotes 1 to 4 share a price. The larger size of 4 goes first, then the later time of 3, then
  // the lower participant number. The indicators put 6 and 7 behind all others, even where their
  // price is best: 2000 for bids and 500 for asks.
  quotes[2].Seconds = 1;
  quotes[5].Indicator = 'n';
  quotes[6].Indicator = 'L';
  BookSide bids(CompareBids), asks(CompareAsks);
  for (const TickEntry& quote : quotes) {
    bids.Update(quote);
    asks.Update(quote);
  }
  EXPECT_EQ(ParticipantsOf(bids), (Participants{5, 4, 3, 1, 2, 6, 7}));
  EXPECT_EQ(ParticipantsOf(asks), (Participants{4, 3, 1, 2, 5, 7, 6}));
}

TEST(BookSideTest, ComparesPricesOfDifferentTypesByValue) {
  BookSide bids(CompareBids);
  bids.Update(Quote(1, 100'500, 100, 14));  // 10.05
  bids.Update(Quote(2, 1005, 200));         // 10.05
  bids.Update(Quote(3, 100'500, 300, 14));  // 10.05
  bids.Update(Quote(4, 81, 100, 3));        // 10 1/8
  EXPECT_EQ(ParticipantsOf(bids), (Participants{4, 3, 2, 1}));

  // The price rises from 10.05 to 10.20 although the raw number falls from 100500 to 1020, so the
  // trend must come from the values. The size stays at 100 and is not reported.
  const RowUpdate update = bids.Update(Quote(1, 1020));
  EXPECT_EQ(update.row, 0u);
  EXPECT_EQ(update.changes, ILevelIISetSink::kPriceChanged | ILevelIISetSink::kPriceTypeChanged);
  EXPECT_EQ(bids.Row(0)->Flags, trend_flags::kPriceUp);
}

TEST(BookSideTest, AFullSideDropsNewParticipantsButUpdatesItsOwn) {
  BookSide asks(CompareAsks);
  for (uint32_t participant = 1; participant <= 16382; ++participant) asks.Update(Quote(participant, 1000));
  // A price of 1 would be the best ask, but 16382 participants fill the side. The same price from
  // a participant already held moves it from the last row to the first.
  EXPECT_EQ(asks.Update(Quote(20'000, 1)).row, std::nullopt);
  EXPECT_EQ(asks.Update(Quote(16382, 1)).row, 0u);
  EXPECT_EQ(asks.size(), 16382u);
}

TEST(BookSideTest, AlwaysHoldsEachParticipantsLastQuoteInOrder) {
  // The fixed seed makes a failure repeatable. The small ranges bring many ties, and many zero
  // prices or sizes, which remove a quote.
  std::mt19937 random(1);
  const auto below = [&](uint32_t limit) { return static_cast<uint32_t>(random() % limit); };
  BookSide bids(CompareBids);
  std::map<uint32_t, TickEntry> model;
  for (int step = 0; step < 2000; ++step) {
    const TickEntry quote = Quote(below(20), static_cast<int32_t>(below(6)), 100 * below(4));
    const RowUpdate update = bids.Update(quote);
    model[quote.Exchange] = quote;
    if (quote.Price == 0 || quote.Size == 0) model.erase(quote.Exchange);

    Participants expected;
    for (const auto& [participant, last] : model) expected.push_back(participant);
    // Participants are sorted by the quotes the map holds for them. Equal quotes still have one
    // right order because the participant number breaks the tie.
    std::ranges::sort(expected, CompareBids, [&](uint32_t participant) { return model[participant]; });
    ASSERT_EQ(ParticipantsOf(bids), expected);
    ASSERT_EQ(update.row.has_value(), model.contains(quote.Exchange));
    if (update.row) {
      ASSERT_EQ(expected[*update.row], quote.Exchange);
    }
  }
}

}  // namespace
}  // namespace velmora
