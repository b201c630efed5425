// Snapshots, depth and lists as the host reads them, against the market's own record.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "end_to_end/market/market_fixture.h"
#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"

namespace velmora {
namespace {

using Texts = std::vector<std::string>;

// Each test here hands two callables to a comparison, one reading a set through its public getters
// and one deriving the same values from the market's record, so both must build the same type in
// the same order.
class OtherSetsTest : public MarketFixture {
 protected:
  // Takes callables, not values, because both sides change as the market moves and have to be
  // worked out anew at each of the four stages.
  template <class Read, class Expect>
  void ExpectToFollowThroughAReconnection(Read read, Expect expect) {
    const auto expect_agreement = [&](const char* when) {
      SCOPED_TRACE(when);
      // Once a stage has failed, the later ones are skipped, so the trace names the stage where
      // the two sides first parted.
      if (!HasFailure()) ExpectAgreement(read, expect);
    };
    expect_agreement("at first");
    market.Advance(30);
    expect_agreement("after live ticks");
    TradeBehindItsBack(30);
    expect_agreement("after the reconnection");
    market.Advance(30);
    expect_agreement("after more ticks");
  }

  // The order of the fields is a contract with DayOf, which lists its values in the same order:
  // open, high, low, last, volume, previous close, bid, ask.
  static std::vector<int64_t> ReadDay(const SnapshotSet& set) {
    using namespace snapshot_field;
    // Held across the whole loop, so that the eight values belong to one moment and no tick falls
    // between the bid and the ask.
    const Reading reading(set);
    std::vector<int64_t> values;
    for (const int16_t field : {kOpen, kHigh, kLow, kLast, kVolume, kPreviousClose, kBid, kAsk}) {
      values.push_back(set.RetDWord(field));
    }
    return values;
  }

  // Needs a record with at least two days and three ticks, since it looks back that far without
  // checking.
  std::vector<int64_t> DayOf(std::string_view symbol) const {
    const router::Stock stock = market.RecordOf(symbol);
    // A reverse iterator counts backwards, so today[1] is the day before today and gives the
    // previous close.
    const auto today = stock.days.rbegin();
    // Skips the last tick of the record and takes the one before it as the ask. By the same
    // backward count, ask[1] is the tick before that, the bid.
    const auto ask = stock.ticks.rbegin() + 1;
    return {*today->open,   *today->high,    *today->low,  *today->close,
            *today->volume, *today[1].close, ask[1].Price, ask->Price};
  }
};

TEST_F(OtherSetsTest, ASnapshotFollowsTheDay) {
  const std::unique_ptr<SnapshotSet> set(client.CreateSnapshotSet("XYZ"));
  ASSERT_TRUE(set && set->Init());
  ExpectToFollowThroughAReconnection([&] { return ReadDay(*set); }, [&] { return DayOf("XYZ"); });
}

// A server may answer a request for several chunks with one reply for each of them.
TEST_F(OtherSetsTest, ASnapshotAnsweredChunkByChunkIsCompleteAndFollowsTheDay) {
  market.AnswerSnapshotsByChunk(true);
  // Counted before the set exists, so that the difference taken at the end covers what this set
  // asked for.
  const uint32_t asked_before = market.RequestsFor(MessageType::kSnapshot, "QRS");
  const std::unique_ptr<SnapshotSet> set(client.CreateSnapshotSet("QRS,D&Chunk=15"));
  ASSERT_TRUE(set && set->Init());
  // Init may return while chunks are still to come, so the day is compared once the request is no
  // longer pending.
  EXPECT_TRUE(Eventually([&] { return !set->IsRequestPending(); }));
  ExpectAgreement([&] { return ReadDay(*set); }, [&] { return DayOf("QRS"); });
  market.Advance(30);
  ExpectAgreement([&] { return ReadDay(*set); }, [&] { return DayOf("QRS"); });
  // Neither the reply in several parts nor the ticks that followed may have led to a second
  // request.
  EXPECT_EQ(market.RequestsFor(MessageType::kSnapshot, "QRS") - asked_before, 1u);
  market.AnswerSnapshotsByChunk(false);
}

TEST_F(OtherSetsTest, ABookFollowsTheQuotes) {
  using Side = std::vector<std::pair<uint32_t, uint32_t>>;  // Prices and sizes.
  const std::unique_ptr<LevelIISet> set(client.CreateLevelIISet("ABC"));
  ASSERT_TRUE(set && set->Init());
  // The getter comes in as a pointer to member, so one loop serves both sides of the book.
  const auto read_side = [&](int count, auto get) {
    Side side;
    for (int row = 0; row < count; ++row) {
      // The new pair starts as zeros, and the two names refer to its members, so the getters write
      // straight into the vector.
      auto& [price, size] = side.emplace_back();
      std::invoke(get, *set, row, LevelIISet::kPrice, &price);
      std::invoke(get, *set, row, LevelIISet::kSize, &size);
    }
    return side;
  };
  const auto read = [&] {
    // Covers the row counts as well as the rows; otherwise a quote could change the number of rows
    // between counting and reading.
    const Reading reading(*set);
    return std::pair(read_side(set->GetNBids(), &LevelIISet::GetBidRecDWord),
                     read_side(set->GetNAsks(), &LevelIISet::GetAskRecDWord));
  };
  ExpectToFollowThroughAReconnection(read, [&] {
    Side bids, asks;
    for (const TickEntry& quote : market.RecordOf("ABC").Quotes()) {
      (quote.Kind() == TickKind::kBid ? bids : asks).emplace_back(quote.Price, quote.Size);
    }
    // Best price first on both sides, and the larger size first at equal prices. Bids sort
    // downwards as whole pairs; asks sort upwards by price with the size negated, so (1001, 8)
    // comes before (1001, 5).
    std::ranges::sort(bids, std::greater());
    // Widened before the sign changes: negating an unsigned 0 leaves 0 while other sizes wrap to
    // large numbers, which would put an empty size first instead of last.
    std::ranges::sort(asks, {}, [](const auto& ask) { return std::pair(ask.first, -int64_t{ask.second}); });
    return std::pair(bids, asks);
  });
}

TEST_F(OtherSetsTest, ATopListFollowsTheRanking) {
  std::unique_ptr<TopListSet> set;
  // Creation can yield null at first, so it is tried again until there is a set.
  ASSERT_TRUE(Eventually([&] {
    set.reset(client.CreateTopListSet("MostActive"));
    return set != nullptr;
  }));
  ASSERT_TRUE(set->Init());
  const auto read = [&] {
    const Reading reading(*set);
    Texts rows;
    for (int row = 0; row < set->GetNRecs(); ++row) {
      // The volume is padded to nine characters so that sorting the rows as text also sorts them
      // by number. Unpadded, "950" would rank above "12000".
      rows.push_back(Format("%09s %s %s", set->GetString(row, 3), set->GetString(row, TopListSet::kSymbolColumn),
                            set->GetString(row, TopListSet::kNameColumn)));
    }
    return rows;
  };
  ExpectToFollowThroughAReconnection(read, [&] {
    Texts rows;
    for (const char* symbol : {"ABC", "XYZ", "QRS"}) {
      const router::Stock stock = market.RecordOf(symbol);
      rows.push_back(Format("%09s NYSE:%s %s", std::to_string(*stock.days.back().volume), symbol, stock.name));
    }
    // Largest volume first; at equal volumes the later symbol comes first, because the whole row
    // is compared.
    std::ranges::sort(rows, std::greater());
    return rows;
  });
}

TEST_F(OtherSetsTest, AnIndustryListsItsStocksByName) {
  const std::unique_ptr<SymbolSet> set(client.CreateSymbolSet("IndustryGroups,Widgets"));
  ASSERT_TRUE(set && set->Init());
  const auto read = [&] {
    const Reading reading(*set);
    Texts rows;
    // Compares by value even if the count is unsigned, where a plain comparison would mix signs.
    for (int32_t row = 0; std::cmp_less(row, set->GetNSymbols()); ++row) {
      rows.push_back(
          Format("%s %s", set->GetString(row, SymbolSet::kSymbol), set->GetString(row, SymbolSet::kDescription)));
    }
    return rows;
  };
  // The expected rows are constant, as trading does not touch them, and their order counts too.
  ExpectAgreement(read, [] {
    return Texts{"NYSE:ABC ABC Industries", "NYSE:XYZ XYZ Holdings", "NYSE:QRS QRS Shipping"};
  });
}

}  // namespace
}  // namespace velmora
