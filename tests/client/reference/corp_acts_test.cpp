/*
 * Checks how corporate actions read from a file adjust older prices. The file gives a date on a
 * line of its own and below it the symbols with their ratios, and a test loads it, looks up a
 * symbol's id and asks for the factor at a time. Ids outlast a reload, while the actions behind
 * them are replaced as a whole.
 */
#include "client/reference/corp_acts.h"

#include <gtest/gtest.h>

#include "foundation/etime.h"
#include "support/fake_clock.h"
#include "support/reload_race.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

uint32_t At(int32_t year, int32_t month = 1, int32_t day = 1, int32_t hours = 0) {
  return ETime::FromCalendar(year, month, day, hours).value();
}

class CorpActsTest : public testing::Test {
 protected:
  static constexpr std::string_view kTwoSplits = ";splits\r\n20000301\r\nXYZ,2/1\r\n20030217\r\nXYZ,2/1";

  void Load(std::string_view text) {
    folder.Write("CorpActs.inf", text);
    // A failed ASSERT leaves only this helper; the test itself goes on.
    ASSERT_TRUE(actions.Load(folder.path()));
  }

  std::optional<double> Factor(std::string_view symbol, uint32_t time) {
    return actions.GetAdjustFactor(actions.FindSymbol(symbol), time);
  }

  FakeClock clock;  // 2003-06-18
  TempFolder folder;
  CorpActs actions;
};

TEST_F(CorpActsTest, APriceIsAdjustedByAllLaterActions) {
  Load(kTwoSplits);
  // A second before the first split both are still to come, 1/2 times 1/2. At the very time of a
  // split it no longer counts, so 0.5 remains, and after the last one there is no factor at all.
  EXPECT_EQ(Factor("XYZ", At(2000, 3, 1) - 1), 0.25);
  EXPECT_EQ(Factor("XYZ", At(2000, 3, 1)), 0.5);
  EXPECT_EQ(Factor("XYZ", At(2003, 2, 17)), std::nullopt);
  EXPECT_EQ(actions.FindSymbol("ABC"), 0u);
  EXPECT_EQ(Factor("ABC", At(1999)), std::nullopt);
}

TEST_F(CorpActsTest, ReportsTheActionOfADay) {
  Load("20000301\nXYZ,258.5/1\n");
  const uint32_t id = actions.FindSymbol("XYZ");
  const auto action = actions.GetActionOnDay(id, At(2000, 3, 1, 15));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->a, 258.5);
  EXPECT_EQ(action->b, 1);
  // The high byte comes from a, the low one from b. 258.5 loses its fraction, and of 258, or
  // 0x102, only the low byte 02 fits.
  EXPECT_EQ(action->Packed(), 0x0201);
  EXPECT_FALSE(actions.GetActionOnDay(id, At(2000, 3, 2)));
}

TEST_F(CorpActsTest, SkipsWhatIsNoUsableAction) {
  // Month 13 is no date, so G below it is skipped until the next good date brings H. The ratio 0/5
  // is kept but changes no price, hence 1.0, while 2/0 gives no factor.
  Load("20000301\nA,0/5\nB,2/0\nC,x/1\nD,2\nE,\nF,1/1e999\n,2/1\n20001301\nG,2/1\n20010101\nH,4/1\n");
  EXPECT_EQ(Factor("A", At(1999)), 1.0);
  EXPECT_EQ(Factor("B", At(1999)), std::nullopt);
  for (const char* symbol : {"C", "D", "E", "F", "G", ""}) EXPECT_EQ(actions.FindSymbol(symbol), 0u) << symbol;
  EXPECT_EQ(Factor("H", At(1999)), 0.25);
}

TEST_F(CorpActsTest, AFutureDateEndsTheFile) {
  // The clock stands at 2003-06-18, so that day still counts and the next does not. Reading stops
  // there, and ABC is never reached although its own date is past.
  for (const std::string future : {"20030619", "99991231"}) {
    Load("20030618\nXYZ,2/1\n" + future + "\nXYZ,2/1\n20000301\nABC,2/1\n");
    EXPECT_EQ(Factor("XYZ", At(1999)), 0.5) << future;
    EXPECT_EQ(actions.FindSymbol("ABC"), 0u) << future;
  }
}

TEST_F(CorpActsTest, AReloadReplacesTheActionsAndKeepsTheIds) {
  Load("20000301\nOLD,2/1\nXYZ,2/1\n");
  const uint32_t id = actions.FindSymbol("XYZ");

  // The .unf file is read in place of the .inf, so OLD has no actions left. The empty folder makes
  // Load fail and leaves the actions as they were.
  folder.Write("CorpActs.unf", "20000301\nXYZ,4/1\n");
  ASSERT_TRUE(actions.Load(folder.path()));
  EXPECT_FALSE(actions.Load(TempFolder().path()));

  EXPECT_EQ(actions.GetAdjustFactor(id, At(1999)), 0.25);
  EXPECT_EQ(Factor("OLD", At(1999)), std::nullopt);
}

TEST_F(CorpActsTest, AQueryNeverSeesHalfAReload) {
  Load(kTwoSplits);
  const auto reload = [&] { actions.Load(folder.path()); };
  // Both splits give 0.25 before and after each reload; with only one of them in place the factor
  // would be 0.5.
  EXPECT_EQ(WrongAnswersDuringReloads(reload, [&] { return Factor("XYZ", At(1999)) == 0.25; }), 0);
}

}  // namespace
}  // namespace velmora
