/*
 * Checks what the table tells about a symbol once it has an index: display text, permission level,
 * delay, market centers and the listings in a lookup answer. Answer creates the symbols, and Grant
 * replaces the levels, which are looked up afresh at each question. The stored text's first byte
 * selects the exchange or feed and so decides which of these rules apply.
 */
#include "client/symbols/symbol_table.h"

#include "client/session_tables_test.h"
#include "client/symbols/stored_text.h"

namespace velmora {
namespace {

using SymbolTableTest = SessionTablesTest;

TEST(StoredTextTest, DisplaysExchangeAndFeedSymbols) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"\1ABC", "NYSE:ABC"}, {"\x80\7ZW", "CBOT:ZW"}, {"\x81\1ZW", ":ZW"}, {"\x80", ":"},     {"EDJIA", ".DJIA"},
      {"EABCDE", "ABCDE"},   {"AXY", "XY"},           {"LXY", "XY"},       {"MAX", "ASE:X"},  {"MGX", "WCE:X"},
      {"MIX", "BB:X"},       {"MKX", "BB:X"},         {"MMX", "ME:X"},     {"MNX", "ME:X"},   {"MOX", "CANOTC:X"},
      {"MTX", "TSE:X"},      {"MUX", "TSE:X"},        {"MVX", "CDNX:X"},   {"MWX", "CDNX:X"}, {"MZX", std::nullopt},
      {"M", std::nullopt},   {"NXY", std::nullopt},   {"", std::nullopt}};
  for (const auto& [stored_text, display] : cases) EXPECT_EQ(DisplayStoredText(stored_text), display) << stored_text;
}

TEST_F(SymbolTableTest, FormatsASymbolSoThatItCanBeAskedForAgain) {
  const uint32_t index = Answer("ABC", {.stored_text = "\1ABC", .slot = 13});
  Grant({{13, 1}});
  EXPECT_EQ(symbols.FormatSymbol(index), "NYSE:ABC");
  EXPECT_EQ(symbols.GetSymbolName(index), "NYSE:ABC");
  // This form adds = for the exact listing and {D} for level 1, so that asking for it finds the
  // same listing with the same delay.
  EXPECT_EQ(symbols.FormatSymbol(index, true, permissions.host_copy()), "=NYSE:ABC{D}");
  Grant({{13, 2}});
  EXPECT_EQ(symbols.FormatSymbol(index, true, permissions.host_copy()), "=NYSE:ABC");

  for (const uint32_t no_symbol : {0u, 99u}) {
    EXPECT_EQ(symbols.GetSymbolName(no_symbol), std::nullopt);
    EXPECT_EQ(symbols.GetSymbolDelay(no_symbol), 0);
    EXPECT_EQ(symbols.GetServerId(no_symbol), 0u);
  }
}

TEST_F(SymbolTableTest, TheSlotIsTheExchangesExceptUnderTheSharedPrefix) {
  Grant({{0, 1}, {5, 1}, {13, 3}, {40, 2}});
  // The reply's slot 40 would give 2; the exchange's slot 13 gives 3.
  EXPECT_EQ(symbols.GetSymbolPermission(Answer("A", {.stored_text = "\1A", .slot = 40})), 3);
  EXPECT_EQ(symbols.GetSymbolPermission(Answer("B", {.stored_text = "\10B", .slot = 40})), 2);
  EXPECT_EQ(symbols.GetSymbolPermission(Answer("C", {.stored_text = "EC", .slot = 40})), 1);
  // No reply has given this symbol a slot, so the level is 0, not the level 1 granted to slot 0.
  EXPECT_EQ(symbols.GetSymbolPermission(symbols.ResolveSymbol("#CME:D").index), 0);
}

TEST_F(SymbolTableTest, SlotTwentyFourHasNoDelayForARealTimeAccount) {
  Grant({{13, 2}, {24, 1}});
  EXPECT_EQ(symbols.GetSymbolDelay(Answer("A", {.stored_text = "\10A", .delay = 10, .slot = 24})), 10);
  Grant({{13, 2}, {24, 2}});
  EXPECT_EQ(symbols.GetSymbolDelay(Answer("A", {.stored_text = "\10A", .delay = 10, .slot = 24})), 0);
  // Level 2 at another slot leaves the delay as the server sent it.
  EXPECT_EQ(symbols.GetSymbolDelay(Answer("B", {.stored_text = "\1B", .delay = 10, .slot = 13})), 10);
}

TEST_F(SymbolTableTest, NamesMarketCentersOnlyForExchangesThatLetterThem) {
  const uint32_t nyse = Answer("A", {"\1A"});
  EXPECT_EQ(symbols.GetMarketCenterName(nyse, 'p'), "pacx");
  EXPECT_EQ(symbols.GetMarketCenterName(nyse, 'c'), "cinc");
  // A letter without a name stands for itself.
  EXPECT_EQ(symbols.GetMarketCenterName(nyse, 'q'), "q");
  // The same letter depends on the exchange: c is cinc under code 1 but cboe under code 4.
  EXPECT_EQ(symbols.GetMarketCenterName(Answer("B", {"\4B"}), 'c'), "cboe");
  EXPECT_EQ(symbols.GetMarketCenterName(Answer("C", {"\5C"}), 'p'), "p");
}

TEST_F(SymbolTableTest, AnswersALookupWithEveryListing) {
  const auto single = symbols.FormatLookupAnswer(Answer("A", {"\2A"}));
  EXPECT_EQ(single.text, "NASDAQ:A");
  EXPECT_EQ(single.count, 1u);

  const auto several = symbols.FormatLookupAnswer(Answer("B", {.stored_text = "\1B", .alternatives = {1, 17, 200}}));
  // Only the alternatives are listed, each followed by a comma. Code 200 has no name, yet still
  // counts, with an empty prefix.
  EXPECT_EQ(several.text, "NYSE:B,TSE:B,:B,");
  EXPECT_EQ(several.count, 3u);
}

TEST_F(SymbolTableTest, LeavesOutWholeListingsThatDoNotFit) {
  const uint32_t index = Answer("A", {.stored_text = "\1ABCDEFGHIJK", .alternatives = std::vector<uint8_t>(100, 17)});
  // Each alternative takes three characters as "17,", so 42 of the 100 fit into 127.
  EXPECT_EQ(symbols.GetAlternativeExchanges(index), std::vector<uint16_t>(127 / 3, 17));
  const auto answer = symbols.FormatLookupAnswer(index);
  // "TSE:ABCDEFGHIJK," takes 16 characters, so 31 listings fit into 511, fewer than the 42 that
  // were kept.
  EXPECT_EQ(answer.count, 511u / 16);
  EXPECT_THAT(answer.text, testing::EndsWith(",TSE:ABCDEFGHIJK,"));
}

}  // namespace
}  // namespace velmora
