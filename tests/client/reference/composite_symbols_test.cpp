/*
 * Checks how composite symbol files turn a symbol a user types into a front contract and a chain
 * of alternatives. A test writes definition files to a temporary folder, has them read, then maps
 * a text; the mapper carries the text in and the outputs out. Lines may depend on a date
 * condition, which is compared with the fake clock. The mapper and the helpers that build chains
 * and judge conditions are also tested without files.
 */
#include "client/reference/composite_symbols.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/fake_clock.h"
#include "support/reload_race.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

class CompositeSymbolsTest : public testing::Test {
 protected:
  void Read(std::string_view text) {
    folder.Write("CompSyms2.inf", text);
    composites.ReadCompSyms(folder.path());
  }

  MapSymbol_FindTagOrChain Map(const char* text) const {
    MapSymbol_FindTagOrChain mapper;
    mapper.Init(text, 1);
    composites.MapCompositeSymbol(mapper);
    return mapper;
  }

  std::string FrontOf(const char* text) const {
    const MapSymbol_FindTagOrChain mapped = Map(text);
    return mapped ? mapped.getFullOutFront() : "no match";
  }

  FakeClock clock;  // 2003-06-18
  TempFolder folder;
  CompositeSymbols composites;
};

TEST_F(CompositeSymbolsTest, MapsEitherNameOrTheChainAndKeepsTheInterval) {
  // A line gives a name, a short name, a third field, the front and the chain, and what follows is
  // ignored. Spaces around and within a field are reduced, so "mini index" matches.
  Read("Other;O;;O1;O1\r\n  Mini   Index ; ES ;future; ESU3 ; #ESU3  #ESM3 ;ignored\r\nCall;F(A,B);;F1;");

  const MapSymbol_FindTagOrChain mapped = Map("es,5");
  EXPECT_STREQ(mapped, "ES");
  EXPECT_STREQ(mapped.getOutFront(), "ESU3");
  EXPECT_STREQ(mapped.getOutChain(), "(#ESU3 |#ESM3),5");
  EXPECT_EQ(mapped.getOutChainLength(), 16u);

  // The name, the short name and the chain all lead to the front, in either case of letters, and
  // the chain also without its # signs.
  for (const char* text : {"ES,5", "mini index,5", "(ESU3 |ESM3),5", "(#ESU3 |#ESM3),5"}) {
    EXPECT_EQ(FrontOf(text), "ESU3,5") << text;
  }
  EXPECT_EQ(FrontOf("F(A,B)"), "F1");
  // The comma inside the brackets belongs to the name. Only the one after them starts the
  // interval.
  EXPECT_EQ(FrontOf("F(A,B),D"), "F1,D");
  EXPECT_EQ(Map("E,5").getOutChain(), nullptr);
  EXPECT_EQ(FrontOf(nullptr), "no match");
}

TEST_F(CompositeSymbolsTest, LaterDefinitionsAndFilesWin) {
  folder.Write("CompSyms.anf", "A;a;;anf;x\nB;b;;anf;x\nC;c;;anf;x\n");
  folder.Write("CompSyms.znf", "Z;c;;znf;x\n");
  // B is defined twice and the second replaces the first, so b1 is gone too. D has only four
  // fields and the line with ! is a comment, so neither defines anything.
  Read("B;b1;;first;x\nB;b2;;second;x\nC;c;;inf;x\nD;d;;three\n!E;e;;comment;x\n");
  EXPECT_EQ(FrontOf("A"), "anf");
  EXPECT_EQ(FrontOf("B"), "second");
  // C is defined in all three files: the .znf wins over the .inf, which wins over the .anf.
  EXPECT_EQ(FrontOf("c"), "znf");
  for (const char* text : {"b1", "d", "e"}) EXPECT_EQ(FrontOf(text), "no match") << text;

  // Once there is a .unf file, the .inf is not used.
  folder.Write("CompSyms.unf", "U;u;;unf;x\n");
  Read("I;i;;inf;x\n");
  EXPECT_EQ(FrontOf("U"), "unf");
  EXPECT_EQ(FrontOf("I"), "no match");
}

TEST_F(CompositeSymbolsTest, ATrueConditionSelectsTheLinesAfterElse) {
  // The first condition holds, so the lines after its #else count: A is "else" and X is skipped.
  // The second does not hold, so B is "if". The #else at the very start has no effect, and the
  // second #if needs no #endif before it.
  Read(
      "#else\n#IF DATE >= 20000101\nA;a;;if;x\nX;x1;;if;x\n#else\nA;a;;else;x\n"
      "#if DATE < 20000101\nB;b;;if;x\n#else\nB;b;;else;x\n#endif\nC;c;;outside;x\n");
  EXPECT_EQ(FrontOf("A"), "else");
  EXPECT_EQ(FrontOf("x1"), "no match");
  EXPECT_EQ(FrontOf("B"), "if");
  EXPECT_EQ(FrontOf("C"), "outside");
}

TEST_F(CompositeSymbolsTest, ConditionsCompareWithTheUtcDate) {
  // Thirteen hours ahead, the local date can already be the 19th; the cases hold for the 18th.
  clock.SetLocalOffset(13 * 3600);
  const std::pair<const char*, bool> cases[] = {
      {"#if DATE > 20030618", false},
      {"#if date >= 20030618", true},
      {"#if DATE < 20030618", false},
      {"#if DATE <= 20030618", true},
      {"#if DATE = 19990101", true},
      {"#if TIME > 29990101", true},
      {"#if DATE >", true},
      {"#if DATE > 20030617 and DATE < 20030619", true},
      {"#if DATE > 20030101 AND DATE < 20030601", false},
      {"#if DATE > 20030101 OR DATE < 20030601", true},
  };
  // A condition that cannot be judged, with "=", with TIME or without a number, counts as true.
  for (const auto& [line, holds] : cases) EXPECT_EQ(EvalDateCondition(line), holds) << line;
}

TEST(CompositeChainTest, PairsUpTheWords) {
  const std::pair<const char*, const char*> cases[] = {
      {" ", ""},
      {"A", "A"},
      {" A  B C", "((A |B) |C)"},
      {"A B C D E", "(((A |B) |(C |D)) |E)"},
      {" (A  \t|B) C ", "(A\t|B) C"},
  };
  // Words are joined in pairs, then the pairs in pairs, and an odd one waits for the next round:
  // five words give AB, CD and E, then ABCD and E. Text that already has brackets and a bar is not
  // paired.
  for (const auto& [text, chain] : cases) EXPECT_EQ(BuildCompositeAlternatives(text), chain);
}

TEST_F(CompositeSymbolsTest, MappingGoesOnDuringAReload) {
  Read("Mini;ES;;ESU3;x\n");
  const auto reload = [&] { composites.ReadCompSyms(folder.path()); };
  // The definition is the same before and after each reload, so any other answer would come from a
  // table caught half filled.
  EXPECT_EQ(WrongAnswersDuringReloads(reload, [&] { return FrontOf("ES") == "ESU3"; }), 0);
}

TEST(MapSymbolTest, ACopyAfterAMissIsWholeAndIndependent) {
  const CompositeItem other("Other", "O", "", "O1", "O1");
  const CompositeItem wanted("Mini", "ES", "", "ESU3", "ESU3");
  auto source = std::make_unique<MapSymbol_FindTagOrChain>();
  source->Init("ES,5", 0);
  EXPECT_EQ(source->MapCompositeItem(&other), 0);

  MapSymbol_FindTagOrChain copy;
  copy = *source;
  source->Init("NQ,9", 0);
  // The copy must hold its own text, since the source has been given another and is now gone.
  source.reset();

  EXPECT_EQ(copy.MapCompositeItem(&wanted), 1);
  copy.Init("other text", 0);
  EXPECT_FALSE(copy);
  // Init clears the match but leaves the outputs of the last one readable.
  EXPECT_STREQ(copy.getFullOutFront(), "ESU3,5");
}

TEST(MapSymbolTest, CutsLongNamesButNotTheOutputs) {
  const std::string long_text(1000, 'X');
  const CompositeItem item("A", long_text.c_str(), long_text.c_str(), long_text.c_str(), "B");
  MapSymbol_FindTagOrChain mapper;
  mapper.Init(("A," + long_text).c_str(), 0);
  ASSERT_EQ(mapper.MapCompositeItem(&item), 1);
  EXPECT_STREQ(mapper, long_text.substr(0, 259).c_str());
  // A front of 1000 characters, the comma and an interval of 1000. The name above stops at 259.
  EXPECT_EQ(mapper.getFullOutFrontLength(), 2001u);
}

}  // namespace
}  // namespace velmora
