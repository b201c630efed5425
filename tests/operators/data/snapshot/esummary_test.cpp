/*
 * Checks how a day's summary, a sparse set of numbered slots, is kept up to date by ticks, merged
 * with another day, converted between price types, read from a server message and turned into
 * display fields. Summary builds one from a map, and Values and All turn slots back into a map, so
 * that a case compares whole states and a stray slot shows up as well as a missing one. Prices are
 * integers whose price type tells the decimals: 12 has two, 13 three and 14 four.
 */
#include "operators/data/snapshot/esummary.h"

#include <gtest/gtest.h>

#include <map>

#include "client/realtime/price_conversion.h"
#include "operators/data/snapshot/snapshot_fields.h"
#include "operators/data/snapshot/snapshot_reply.h"
#include "records/minute_trade_block.h"
#include "records/tick_block.h"

namespace velmora {
namespace {

using Slots = std::map<uint8_t, int32_t>;
constexpr uint16_t kTrade = 0x180;  // A sale with volume.

ESummary Summary(const Slots& slots, EDate day = 1) {
  ESummary summary{.slots = {}, .day = day, .price_type = 12};
  // Slots are stored unsigned, but counters can fall below zero, so values are cast to signed and
  // back on the way in and out.
  for (const auto& [slot, value] : slots) summary.slots.Set(slot, static_cast<uint32_t>(value));
  return summary;
}

Slots Values(const ESummary& summary, const ChangedSlots& which) {
  Slots slots;
  // A slot that is marked but holds nothing makes value() throw, so a false mark cannot pass
  // unnoticed.
  which.ForEach([&](uint8_t slot) { slots[slot] = static_cast<int32_t>(summary.Get(slot).value()); });
  return slots;
}

Slots All(const ESummary& summary) { return Values(summary, summary.PresentSlots()); }

TickEntry Tick(uint16_t flags, int32_t price, uint32_t size, uint32_t indicator = 0, PriceType type = 12) {
  // The first two numbers are minute 10 and second 5. In two-second units that is 10 * 30 + 5 / 2
  // = 302, the value expected in slot 30.
  return {10, 5, type, flags, indicator, 'N', price, size};
}

// An equal value leaves no mark: a price of 500 over 500 in slot 6 marks just its size and
// exchange. Traded value is price times size over 10000, cut down, so 500 * 9999 gives 499, and a
// size of 10000 also enters the slots for large trades. With indicator 24 the value grows with the
// volume instead, 50 * 11000 / 1000 = 550, and the tick's own price of 1 has no part in it.
TEST(ESummaryTest, ATickMarksExactlyWhatItChanges) {
  // The last two cases split a trade by direction: 500 after 400 counts in slots 46, 48 and 50,
  // and 500 after 600 in 47, 49 and 51. With 0x1200 in the flags the trade is taken away, so
  // volume and count go to -200 and -1.
  const struct {
    Slots before;
    TickEntry tick;
    Slots changed;
  } cases[] = {
      {{{6, 500}}, Tick(0x02, 500, 3), {{13, 3}, {18, 'N'}}},
      {{}, Tick(0x05, 501, 4), {{7, 501}, {9, 501}, {14, 4}, {16, 4}, {19, 'N'}, {21, 'N'}}},
      {{}, Tick(0x183, 501, 4), {}},
      {{}, Tick(0x70, 501, 4), {{0, 501}, {1, 501}, {2, 501}}},
      {{{3, 400}}, Tick(0x88, 500, 7, 0x100 + 28), {{3, 500}, {29, 500}, {30, 302}}},
      {{{3, 400}, {22, 300}, {24, 100}},
       Tick(kTrade, 500, 7),
       {{3, 500}, {10, 7}, {12, 7}, {17, 'N'}, {22, 400}, {23, 300}, {25, 100}, {26, 1}, {30, 302}}},
      {{{33, 1}}, Tick(0x100, 500, 9999), {{10, 9999}, {26, 1}, {44, 499}}},
      {{{33, 1}}, Tick(0x100, 500, 10000), {{10, 10000}, {26, 1}, {36, 10000}, {37, 1}, {44, 500}, {45, 500}}},
      {{{10, 1000}, {44, 50}, {36, 20000}, {45, 800}}, Tick(0x100, 1, 10000, 24), {{10, 11000}, {44, 550}, {45, 1200}}},
      {{{3, 400}, {17, 'N'}, {30, 302}, {33, 1}},
       Tick(kTrade | 0x2000, 500, 200),
       {{3, 500},
        {10, 200},
        {12, 200},
        {22, 400},
        {26, 1},
        {38, 200},
        {39, 1},
        {40, 10},
        {44, 10},
        {46, 200},
        {48, 1},
        {50, 10}}},
      {{{3, 600}, {17, 'N'}, {30, 302}, {33, 1}},
       Tick(kTrade | 0x1200, 500, 200),
       {{3, 500},
        {10, -200},
        {12, -200},
        {22, 600},
        {26, -1},
        {41, -200},
        {42, -1},
        {43, -10},
        {44, -10},
        {47, -200},
        {49, -1},
        {51, -10}}},
  };
  for (const auto& [before, tick, expected] : cases) {
    ESummary summary = Summary(before), quiet = Summary(before);
    ChangedSlots changed;
    summary.Update(tick, changed, false);
    // The quiet path records no marks but must end in the same state, or summaries would differ by
    // the way a tick came in.
    quiet.UpdateQuiet(tick);
    EXPECT_EQ(Values(summary, changed), expected) << "flags " << tick.Flags;
    EXPECT_EQ(All(quiet), All(summary));
  }
}

// With true as the last argument the summary keeps its type. With false it moves from two decimals
// to four, so 1234 becomes 123400 in slot 3, while slot 5 and the volume in slot 10 stay as they
// are.
TEST(ESummaryTest, TakesOnTheTicksPriceTypeWithoutMarks) {
  ESummary summary = Summary({{3, 1234}, {5, 1234}, {10, 7}, {104, 5}});
  ChangedSlots changed;
  summary.Update(Tick(0x03, 0, 0, 0, 14), changed, true);
  EXPECT_EQ(summary.price_type, 12);
  summary.Update(Tick(0x03, 0, 0, 0, 14), changed, false);
  EXPECT_EQ(All(summary), (Slots{{3, 123400}, {5, 1234}, {10, 7}, {104, 500}}));
  EXPECT_EQ(Values(summary, changed), Slots());
}

// On a later day the last price, 500, is copied to slots 4 and 5, slots 10 and 36 to 44 become
// zero, and slots 0, 46 and 102 vanish. Slot 105 of the incoming summary does not come through.
TEST(ESummaryTest, ANewDayKeepsTheCloseAndResetsTheCounters) {
  ESummary summary = Summary({{0, 1}, {3, 500}, {10, 9}, {30, 77}, {33, 2}, {44, 3}, {46, 4}, {67, 5}, {102, 6}});
  summary.MergeQuiet(Summary({{6, 499}, {105, 1}}, 2));
  Slots expected = {{3, 500}, {4, 500}, {5, 500}, {6, 499}, {10, 0}, {30, 77}, {33, 2}, {67, 5}};
  for (uint8_t slot = 36; slot <= 44; ++slot) expected[slot] = 0;
  EXPECT_EQ(All(summary), expected);
}

TEST(PriceConversionTest, RoundsTheRowsOfOnePriceTypeInBothKindsOfBlock) {
  TickBlock ticks;
  MinuteTradeBlock trades;
  for (RecordBlock* block : std::initializer_list<RecordBlock*>{&ticks, &trades}) {
    ASSERT_EQ(block->Append(Tick(kTrade, 123450, 1, 0, 14)), 0);
    // The row of type 13 has the same number, which shows that conversion goes by each row's type.
    // 123450 over 100 is 1234.5 and rounds up to 1235.
    ASSERT_EQ(block->Append(Tick(kTrade, 123450, 1, 0, 13)), 1);
    EXPECT_TRUE(block == &ticks ? ConvertTickBlockPriceType(ticks, 14, 12)
                                : ConvertTradeBlockPriceType(trades, 14, 12));
    EXPECT_EQ(block->GetEntry(0).Price, 1235);
    EXPECT_EQ(block->GetEntry(0).PriceType, 12);
    EXPECT_EQ(block->GetEntry(1).Price, 123450);
  }
}

// A chunk is a bit mask of 32 slots, an index for each slot and a table of values. Slot 0 has
// index 1 and gets 30; slot 2 has index 0 and gets 20. The second chunk begins at slot 32, so its
// bit 1 is slot 33.
TEST(SnapshotReplyTest, KeepsWholeChunksAndOnlyValuesThatExist) {
  const std::vector<uint8_t> message = {
      10,   0, 1, 3,  7,  0, 0, 0,  9, 0, 0, 0,  // delayed
      2,    5, 0, 0,  0,  2, 3, 12,              // version, day, flags, chunks, price type
      99,   0, 0, 0,                             // volume
      0x1D, 0, 0, 0,                             // slots 0, 2, 3 and 4
      1,    8, 4, 1,  0,  0, 2,                  // slot 3 points beyond the values, slot 4 has no index
      1,    8, 2, 20, 30,                        //
      2,    0, 0, 0,  1,  8, 2, 0,  0, 1, 8, 1, 40};
  const auto whole = ParseSnapshotMessage(message).value();
  EXPECT_TRUE(whole.delayed);
  EXPECT_EQ(whole.summary->day, 5u);
  EXPECT_EQ(All(*whole.summary), (Slots{{0, 30}, {2, 20}, {10, 99}, {33, 40}}));

  for (size_t size = 0; size < message.size(); ++size) {
    const auto cut = ParseSnapshotMessage(std::span(message).first(size));
    // The first row of 12 bytes is a reply by itself, and the first chunk ends at byte 40. A cut
    // within the second chunk keeps the first one but leaves out slot 10 as well.
    ASSERT_EQ(cut.has_value(), size == 12 || size >= 40) << size;
    if (size >= 40) {
      EXPECT_EQ(All(*cut->summary), (Slots{{0, 30}, {2, 20}}));
    }
  }
}

void ExpectFields(const Slots& slots, const std::map<uint8_t, std::optional<int32_t>>& expected) {
  const ESummary summary = Summary(slots);
  const Movements movements;
  // An empty optional in the expected map means that the field must have no value, which is not
  // the same as zero.
  for (const auto& [id, value] : expected) EXPECT_EQ(SnapshotFields(summary, movements).Get(id), value) << int{id};
}

TEST(SnapshotFieldsTest, DerivesEachField) {
  // Percentages are in hundredths: field 35 is 1200 - 1000 = 200, and field 36 is 200 * 10000 /
  // 1000 = 2000. The average of four prices in field 120 is 4650 / 4 = 1162.5 and is cut to 1162.
  ExpectFields(
      {{0, 1100},
       {1, 1300},
       {2, 1050},
       {3, 1200},
       {4, 1000},
       {8, 1199},
       {9, 1202},
       {27, 2000},
       {28, 1000},
       {102, 600},
       {103, 1500},
       {104, 0}},
      {{35, 200},   {36, 2000},   {127, 100},  {128, 909},  {104, 600},  {105, 10000}, {106, 1200}, {107, 0},
       {108, -300}, {109, -2000}, {118, 1175}, {119, 1183}, {120, 1162}, {124, 1150},  {152, 250},  {153, 2272},
       {154, 300},  {155, 3000},  {161, 100},  {162, 1000}, {163, 5000}, {37, 6000},   {45, 2000},  {61, 3}});
  // Field 117 does round: 8000 / 3 gives 2667. Fields 48 and 50 are whole percentages, 2 of 6
  // trades making 33 and 600 of 1000 shares making 60.
  ExpectFields({{10, 8000},
                {26, 3},
                {33, 3000},
                {38, 600},
                {39, 2},
                {40, 905},
                {41, 400},
                {42, 4},
                {43, 300},
                {44, 1000},
                {46, 700},
                {47, 200}},
               {{117, 2667},
                {121, 267},
                {123, 150},
                {48, 33},
                {46, 90},
                {47, 30},
                {50, 60},
                {49, 100},
                {51, 12500},
                {157, 500},
                {158, 3}});
  ExpectFields({{4, 2000}, {33, 500000}, {64, 2}, {66, 5000}, {67, 2000}, {68, 50}, {71, 500}, {86, 1600}},
               {{64, 86400}, {98, 1000}, {99, 125}, {100, 250}, {160, 2500}, {131, 2500}, {130, 400}});
}

TEST(SnapshotFieldsTest, CopesWithMissingZeroAndHugeInputs) {
  // Slots 1 and 2 are equal, so field 37 would divide by a range of zero and has no value. Id 255
  // has none either.
  ExpectFields({{1, 5}, {2, 5}, {3, 5}, {4, 4}, {68, 1}, {86, 0}}, {{35, {}},
                                                                    {36, {}},
                                                                    {127, {}},
                                                                    {128, 0},
                                                                    {37, {}},
                                                                    {161, {}},
                                                                    {99, {}},
                                                                    {50, {}},
                                                                    {120, 5},
                                                                    {130, 0},
                                                                    {5, {}},
                                                                    {255, {}}});
  // 500000 * 10000 does not fit in 32 bits, yet field 36 must come out as 5000. Where the result
  // itself is too large, as for the range in field 152, there is no value.
  ExpectFields({{0, 1}, {1, INT32_MAX}, {2, INT32_MIN}, {3, 1'500'000}, {4, 1'000'000}},
               {{36, 5000}, {128, {}}, {152, {}}, {118, 0}, {163, 0}});
}

}  // namespace
}  // namespace velmora
