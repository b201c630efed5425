/*
 * Checks the time axis that maps record numbers to bars, counted from the bar that holds an anchor
 * time: 0 is that bar, negative numbers go back, positive ones forward. Axis opens a record set
 * for an interval and an anchor, Bar turns one record into text, and Find goes the other way, from
 * a time to a record number. Times are unsigned 32-bit counts of two-second units, which is why a
 * calendar bar ends at 23:59:58 and thirty units make a minute.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/text.h"
#include "support/operator_test.h"

namespace velmora {
namespace {

ETime At(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  return ETime::FromCalendar(year, month, day, hours, minutes, seconds);
}

ETime June(int day, int hours, int minutes) { return At(2003, 6, day, hours, minutes); }

class OpSessionInfoTest : public OperatorTest {
 protected:
  std::unique_ptr<TRecordSet> Axis(BarInterval interval, ETime anchor) {
    OpRequest request = OpRequest(anchor).As(OpType::kSessionInfo);
    request.interval = interval;
    auto set = manager().OpenTRecordSet(request, AutoUpdate::kSpan);
    set->Init(0, 0);
    return set;
  }

  // "open - close +minutes from the session's open, flags"
  static std::string Bar(const TRecordSet& axis, int32_t index) {
    uint32_t field[4] = {};
    // GetETime at index 0 gives back the anchor time, as the sharing test below shows, so for
    // record 0 its neighbour 1 is asked for instead.
    axis.GetETime(index == 0 ? 1 : index, 1, &field[0]);  // Has the record computed.
    for (int16_t i = 0; i < 4; ++i) {
      if (!axis.GetRecDWord(index, i, &field[i])) return "none";
    }
    // Field 0 holds the close and field 1 the open, so the two are swapped for reading.
    return Format("%s - %s +%d, %d", ETime(field[1]).Format(), ETime(field[0]).Format(), field[2] / 30, field[3]);
  }

  static std::pair<int32_t, bool> Find(const TRecordSet& axis, ETime time) {
    bool inexact = false;
    const int32_t index = axis.GetIndex(time.value(), &inexact);
    return {index, inexact};
  }
};

// The anchor may lie anywhere in its unit. January 5, 2000 is a Wednesday and falls in the week
// from Sunday the 2nd to Saturday the 8th. Stepping back from March 31 must find the real end of
// February, the 29th in a leap year.
TEST_F(OpSessionInfoTest, CalendarBarsEndOnTheirLastUnit) {
  const auto weeks = Axis({BarInterval::kWeekly}, At(2000, 1, 5, 12));
  EXPECT_EQ(Bar(*weeks, 0), "01/02/2000 00:00:00 - 01/08/2000 23:59:58 +0, 0");
  EXPECT_EQ(Bar(*weeks, -1), "12/26/1999 00:00:00 - 01/01/2000 23:59:58 +0, 0");
  const auto months = Axis({BarInterval::kMonthly}, At(2000, 3, 31));
  EXPECT_EQ(Bar(*months, -1), "02/01/2000 00:00:00 - 02/29/2000 23:59:58 +0, 0");
  EXPECT_EQ(Bar(*months, -3), "12/01/1999 00:00:00 - 12/31/1999 23:59:58 +0, 0");
  const auto quarters = Axis({BarInterval::kQuarterly}, At(2000, 5, 9));
  EXPECT_EQ(Bar(*quarters, 0), "04/01/2000 00:00:00 - 06/30/2000 23:59:58 +0, 0");
  EXPECT_EQ(Bar(*quarters, 3), "01/01/2001 00:00:00 - 03/31/2001 23:59:58 +0, 0");
  const auto years = Axis({BarInterval::kYearly}, At(2000, 12, 31));
  EXPECT_EQ(Bar(*years, -2), "01/01/1998 00:00:00 - 12/31/1998 23:59:58 +0, 0");
}

// A session from 9:30 to 16:00 gives seven hourly bars, the last of them only half an hour long.
// From Friday's 14:30 bar, five steps back reach 9:30 and the sixth reaches Thursday's 15:30; 35
// steps are five sessions, which lead to the Friday before.
TEST_F(OpSessionInfoTest, SessionsAreCutIntoBarsInBothDirections) {
  const auto hours = Axis({60 * ETime::kMinute}, June(20, 14, 45));  // A Friday.
  EXPECT_EQ(Bar(*hours, 0), "06/20/2003 14:30:00 - 06/20/2003 15:30:00 +300, 1");
  EXPECT_EQ(Bar(*hours, 1), "06/20/2003 15:30:00 - 06/20/2003 16:00:00 +360, 1");
  EXPECT_EQ(Bar(*hours, 2), "06/23/2003 09:30:00 - 06/23/2003 10:30:00 +0, 1");
  EXPECT_EQ(Bar(*hours, -6), "06/19/2003 15:30:00 - 06/19/2003 16:00:00 +360, 1");
  EXPECT_EQ(Bar(*hours, -35), "06/13/2003 14:30:00 - 06/13/2003 15:30:00 +300, 1");

  const auto overnight = Axis({30 * ETime::kMinute}, June(19, 3, 0));
  // A time before the open belongs to the last bar of the session before it.
  EXPECT_EQ(Bar(*overnight, 0), "06/18/2003 15:30:00 - 06/18/2003 16:00:00 +360, 1");

  const auto days = Axis({BarInterval::kDaily}, At(1996, 11, 27, 12));  // A holiday follows.
  EXPECT_EQ(Bar(*days, 1), "11/29/1996 09:30:00 - 11/29/1996 16:00:00 +0, 1");
}

TEST_F(OpSessionInfoTest, ABarIsStretchedOverAShortBreak) {
  host_folder.Write("MktHours.inf", "=18010101{62[9:00,12:00,1][12:20,13:00,2][13:30,14:00,1]}\n:NYSE:*\n");
  ASSERT_TRUE(client().market_hours().Load(host_folder.path()));
  // The bar from 11:00 would end with its session at 12:00, but it runs on over the 20 minutes to
  // 12:20. The 30 minutes after 13:00 are not bridged. The value 3 admits sessions of both kinds,
  // 1 and 2, and the kind comes back as the flags.
  const auto axis = Axis({60 * ETime::kMinute, /*schedule=*/1, /*sessions=*/3}, June(18, 11, 0));
  EXPECT_EQ(Bar(*axis, 0), "06/18/2003 11:00:00 - 06/18/2003 12:20:00 +120, 1");
  EXPECT_EQ(Bar(*axis, 1), "06/18/2003 12:20:00 - 06/18/2003 13:00:00 +0, 2");
}

TEST_F(OpSessionInfoTest, FindsTheBarOfEveryTime) {
  const auto axis = Axis({30 * ETime::kMinute}, June(18, 10, 10));
  EXPECT_EQ(Find(*axis, June(18, 9, 45)), std::pair(-1, false));  // The first record that is loaded.
  EXPECT_EQ(Find(*axis, June(18, 10, 30)), std::pair(1, false));
  // A close is not part of its bar: 16:00 and the night after it give the last bar, marked as
  // inexact.
  EXPECT_EQ(Find(*axis, June(18, 16, 0)), std::pair(11, true));
  EXPECT_EQ(Find(*axis, June(19, 9, 29)), std::pair(11, true));
  // The two days are 364 days apart, which is 52 weeks of five sessions with 13 bars each.
  EXPECT_EQ(Find(*axis, At(2002, 6, 19, 10, 0)), std::pair(-260 * 13, false));

  int32_t first = 0;
  int32_t last = 0;
  axis->GetRecRange(&first, &last);
  for (int32_t index = first; index < last; ++index) {
    uint32_t open = 0;
    ASSERT_TRUE(axis->GetRecDWord(index, 1, &open));
    ASSERT_EQ(Find(*axis, ETime(open)), std::pair(index, false));
  }
}

// The first set is dropped at once, yet its operator lives on and serves the second request. June
// 20 is therefore record 2, counted from June 18, and not record 0.
TEST_F(OpSessionInfoTest, IsSharedAndAnchoredByTheFirstRequestForEver) {
  Axis({BarInterval::kDaily}, June(18, 10, 10));
  TickAfter(100'000'000);
  const auto axis = Axis({BarInterval::kDaily}, June(20, 10, 10));
  uint32_t time = 0;
  EXPECT_EQ(manager().CountLive(OpType::kSessionInfo), 1u);
  EXPECT_EQ(Find(*axis, June(20, 10, 10)), std::pair(2, false));
  EXPECT_TRUE(axis->GetETime(0, 1, &time));
  EXPECT_EQ(ETime(time), June(18, 10, 10));
}

// The 32-bit range spans about 272 years, so a million days or more in either direction falls
// outside it. Such a request must fail without loading records, while 1802 and 2072 are still
// found exactly.
TEST_F(OpSessionInfoTest, StopsWhereTimeEnds) {
  for (const uint32_t length : {BarInterval::kDaily, BarInterval::kWeekly, BarInterval::kYearly}) {
    SCOPED_TRACE(length);
    const auto axis = Axis({length}, June(18, 12, 0));
    EXPECT_EQ(Bar(*axis, std::numeric_limits<int32_t>::max()), "none");
    EXPECT_EQ(axis->GetNRecs(), 0);
    EXPECT_EQ(Bar(*axis, -1'000'000), "none");
    EXPECT_EQ(Bar(*axis, 1'000'000), "none");
    EXPECT_TRUE(Find(*axis, ETime(std::numeric_limits<uint32_t>::max())).second);
    EXPECT_FALSE(Find(*axis, At(1802, 1, 6, 12)).second);
    EXPECT_FALSE(Find(*axis, At(2072, 1, 6, 12)).second);
  }
}

}  // namespace
}  // namespace velmora
