#include "client/reference/mkt_hours_table.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velmora {
namespace {

class MktHoursTableTest : public testing::Test {
 protected:
  void Load(std::string_view text) {
    folder.Write("MktHours.inf", text);
    ASSERT_TRUE(table.Load(folder.path()));
  }

  TempFolder folder;
  MktHoursTable table;
};

TEST_F(MktHoursTableTest, GivesEachPatternTheScheduleAboveIt) {
  Load(
      "AA\r\n=18010101{62[9:30,16:00,1]}\r\n;comment\r\n19961128H\r\n:ABC,,MS*\r\nGE,F\r\n"
      "=18010101{62[8:30,15:15,1]}\n:A*,nyse:X*,CME1:ES");

  EXPECT_EQ(table.GetText(1), "18010101{62[9:30,16:00,1]}\n19961128H\n");
  EXPECT_EQ(table.GetTextOf("\001XY"), "18010101{62[8:30,15:15,1]}\n");
  EXPECT_EQ(table.GetText(3), "");

  const std::pair<const char*, uint32_t> cases[] = {{"MSX", 1}, {"MS", 0},     {"F", 1},     {"ABC", 2},
                                                    {"", 0},    {"\044ES", 2}, {"\010ES", 0}};
  for (const auto& [symbol, index] : cases) EXPECT_EQ(table.Lookup(symbol), index) << symbol;
}

TEST(MktHoursPatternTest, MatchesWildcards) {
  const struct {
    const char* pattern;
    const char* symbol;
    bool matches;
  } cases[] = {
      {"A?C", "ABC", true},   {"A?C", "ABCD", false},  {"A?C", "AB", false},     {"A#C", "A1C", true},
      {"A#C", "ABC", false},  {"A[BX]C", "AXC", true}, {"A[BX]C", "ACC", false}, {"A[]", "A]", false},
      {"A[B", "AB", false},   {"A*C", "ABBC", true},   {"A*C", "AC", true},      {"A*C", "ACBC", false},
      {"A*C*", "ABCD", true}, {"*", "ABC", false},     {"?B", "AB", false},      {"MC:A", "#A", true},
      {"MC:A", "1A", false},
  };
  for (const auto& [pattern, symbol, matches] : cases) {
    MktHoursTable table;
    table.AddPattern(pattern, 7);
    EXPECT_EQ(table.Lookup(symbol), matches ? 7u : 0u) << pattern << " " << symbol;
  }
}

TEST_F(MktHoursTableTest, AReloadMovesPatternsButKeepsIndexesAndTexts) {
  Load("=1\n:A,B\n=2\n:C\n");
  const std::string_view text_in_use = table.GetText(1);

  std::string second_file = "=2\n:C\n=3\n:A\n";
  for (int i = 4; i < 200; ++i) second_file += "=" + std::to_string(i) + "\n:D\n";
  Load(second_file);

  EXPECT_EQ(table.Lookup("A"), 3u);
  EXPECT_EQ(table.Lookup("B"), 1u);
  EXPECT_EQ(table.Lookup("C"), 2u);
  EXPECT_EQ(text_in_use, "1\n");
}

TEST_F(MktHoursTableTest, TheUsersFileOverridesTheServers) {
  EXPECT_FALSE(table.Load(folder.path()));
  folder.Write("MktHours.unf", "=mine\n:A\n");
  Load("=theirs\n:A,B\n");
  EXPECT_EQ(table.GetTextOf("A"), "mine\n");
  EXPECT_EQ(table.Lookup("B"), 0u);
}

}  // namespace
}  // namespace velmora
