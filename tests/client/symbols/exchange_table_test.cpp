/*
 * Checks the table that turns a written exchange prefix into a one-byte code and back, and the
 * rules for symbols as users write them. Encoding ignores case, whereas validation insists on the
 * exact case.
 */
#include "client/symbols/exchange_table.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ExchangeTableTest, EncodesAWholePrefixInAnyCase) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"NYSE:ABC", "\001ABC"}, {"nyse:abc", "\001abc"},   {"NYSEBND:A", "\035A"},  {"CME:ES", "\010ES"},
      {"CBOT", "\007"},        {"CME1:ES", std::nullopt}, {"NYS:A", std::nullopt}, {"NULL:A", std::nullopt},
      {":A", std::nullopt},    {"NYSEB:A", std::nullopt},
  };
  for (const auto& [text, stored] : cases) EXPECT_EQ(EncodeExchangePrefix(text), stored) << text;
  // The length 4 narrows the match to NYSE, code 1, yet the whole written prefix is still dropped
  // up to the colon.
  EXPECT_EQ(EncodeExchangePrefix("NYSEBND:A", 4), "\001A");
  // Codes 8 and 36 are both named CME. Plain CME encodes to 8, and only the alternative encoder
  // knows CME1 as 36 (octal 44).
  EXPECT_EQ(EncodeExchangePrefixAlt("CME1:ES"), "\044ES");
  EXPECT_EQ(EncodeExchangePrefixAlt("CME:ES"), "\010ES");
}

TEST(ExchangeTableTest, FindsRowsByCode) {
  EXPECT_EQ(ExchangeTable::Prefix(7), "CBOT");
  EXPECT_EQ(ExchangeTable::Prefix(36), "CME");
  EXPECT_EQ(ExchangeTable::Find(36)->permission_slot, 24);
  EXPECT_EQ(GetExchangeKind(35), 4);

  for (const uint16_t code : {0, 37, 46, 54, 0xFFFF}) {
    EXPECT_EQ(ExchangeTable::Prefix(code), "") << code;
    EXPECT_EQ(GetExchangeKind(code), 0) << code;
  }
  for (const uint16_t own_feed : {30, 32, 40, 41, 42, 43, 44, 45, 50, 51, 52, 53}) {
    const Exchange* row = ExchangeTable::FindByPrefix(ExchangeTable::Prefix(own_feed));
    ASSERT_NE(row, nullptr) << own_feed;
    EXPECT_EQ(row->code, own_feed);
  }
}

TEST(ExchangeTableTest, ValidatesWrittenSymbolsInTheirExactCase) {
  // The result counts the colon. Zero means that there is no prefix, which is valid, while nullopt
  // means a prefix that is not accepted.
  EXPECT_EQ(ExchangeTable::IsValidPrefix("NYSE:ABC"), 5u);
  EXPECT_EQ(ExchangeTable::IsValidPrefix("NULL:ABC"), 5u);
  EXPECT_EQ(ExchangeTable::IsValidPrefix("ABC"), 0u);
  EXPECT_EQ(ExchangeTable::IsValidPrefix("nyse:ABC"), std::nullopt);

  // The limit includes the terminator: these 8 characters need 9.
  EXPECT_TRUE(ExchangeTable::IsValidSymbolText("NYSE:A_1", 9));
  EXPECT_FALSE(ExchangeTable::IsValidSymbolText("NYSE:A_1", 8));
  EXPECT_FALSE(ExchangeTable::IsValidSymbolText("NYSE:", 6));
  EXPECT_FALSE(ExchangeTable::IsValidSymbolText("A.B", 4));
}

}  // namespace
}  // namespace velmora
