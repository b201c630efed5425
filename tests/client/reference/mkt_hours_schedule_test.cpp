#include "client/reference/mkt_hours_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/reference/mkt_hours_table.h"
#include "foundation/etime.h"

namespace velmora {
namespace {

constexpr auto kBackward = MktHoursSchedule::Direction::kBackward;
constexpr auto kForward = MktHoursSchedule::Direction::kForward;
constexpr uint32_t kLastTime = 0xFFFFFFFF;

uint32_t At(int32_t date, int32_t hhmm = 0) {
  return ETime::FromCalendar(date / 10000, date / 100 % 100, date % 100, hhmm / 100, hhmm % 100).value();
}

TradingSession Regular(int32_t date) { return {At(date, 930), At(date, 1600), 1}; }

MktHoursSchedule DefaultSchedule(uint32_t time = 0) {
  MktHoursSchedule schedule;
  schedule.Load(MktHoursTable(), {.schedule = 0, .sessions = 1}, time);
  return schedule;
}

MktHoursSchedule Parsed(std::string_view text, uint8_t type_mask = 1) {
  MktHoursSchedule schedule;
  schedule.Parse(text, type_mask);
  return schedule;
}

TradingSession SessionAt(MktHoursSchedule schedule, uint32_t time, MktHoursSchedule::Direction direction = kBackward) {
  schedule.Locate(time, direction);
  return schedule.current();
}

TEST(MktHoursScheduleTest, LocatesTheSessionOfATimeOrItsNeighbour) {
  const struct {
    uint32_t time;
    int32_t backward;
    int32_t forward;
  } cases[] = {
      {At(19970108, 1200), 19970108, 19970108}, {At(19970108, 930), 19970108, 19970108},
      {At(19970108, 1600), 19970108, 19970108}, {At(19970108, 1700), 19970108, 19970109},
      {At(19961125, 800), 19961122, 19961125},  {At(19961128, 1200), 19961127, 19961129},
      {At(19970111, 1200), 19970110, 19970113},
  };
  for (const auto& [time, backward, forward] : cases) {
    SCOPED_TRACE(ETime(time).Format());
    EXPECT_EQ(DefaultSchedule(time).current(), Regular(backward));
    EXPECT_EQ(SessionAt(DefaultSchedule(), time, kForward), Regular(forward));
  }
}

TEST(MktHoursScheduleTest, TheMomentBetweenTouchingSessionsBelongsToTheLaterOne) {
  const auto schedule = Parsed("18010101{62[9:30,16:00,1][16:00,20:00,2]}", 3);
  EXPECT_EQ(SessionAt(schedule, At(19970108, 1600)), (TradingSession{At(19970108, 1600), At(19970108, 2000), 2}));
}

TEST(MktHoursScheduleTest, StepsThroughAWeekOfHolidaysBothWays) {
  auto schedule = Parsed("18010101{34[9:30,16:00,1]}\n19970117H\n19970113H\n");
  const std::vector<TradingSession> sessions = {
      Regular(19970106), Regular(19970110), {At(19970112), At(19970112), 0}, Regular(19970120), Regular(19970124)};

  schedule.Locate(sessions.front().begin, kBackward);
  for (size_t i = 1; i < sessions.size(); ++i) {
    schedule.NextSession();
    EXPECT_EQ(schedule.current(), sessions[i]) << i;
  }
  for (size_t i = sessions.size() - 1; i-- > 0;) {
    schedule.PrevSession();
    EXPECT_EQ(schedule.current(), sessions[i]) << i;
  }
}

TEST(MktHoursScheduleTest, LaterLinesChangeTheHoursForGoodOrForADay) {
  const auto schedule = Parsed(
      "18010101{62[9:30,16:00,1]}\n19991126P\n20000103{62[9:00,16:00,1]}\n20001124P{2[9:30,13:00,1]}\n20011123P\n"
      "29990101{62[1:00,2:00,1]}\n");
  EXPECT_EQ(SessionAt(schedule, At(19991126, 1200)), Regular(19991125));
  EXPECT_EQ(SessionAt(schedule, At(19991231, 1200)), Regular(19991231));
  EXPECT_EQ(SessionAt(schedule, At(20000103, 1200)).begin, At(20000103, 900));
  EXPECT_EQ(SessionAt(schedule, At(20001124, 1200)).end, At(20001124, 1300));
  EXPECT_EQ(SessionAt(schedule, At(20001201, 1200)).end, At(20001201, 1600));
  EXPECT_EQ(SessionAt(schedule, At(20011123, 1200)).end, At(20011123, 1300));
}

TEST(MktHoursScheduleTest, ASessionMayBeginOnTheDayBeforeUnlessThatIsAHoliday) {
  const auto schedule = Parsed("18010101{32[-12:00,-13:00,2][-18:00,9:30,2][9:30,16:00,1]}\n19970112H\n", 2);
  EXPECT_EQ(SessionAt(schedule, At(19970105, 1230)), (TradingSession{At(19970105, 1200), At(19970105, 1300), 2}));
  EXPECT_EQ(SessionAt(schedule, At(19970106, 1200)), (TradingSession{At(19970105, 1800), At(19970106, 930), 2}));
  EXPECT_EQ(SessionAt(schedule, At(19970113, 800)), (TradingSession{At(19970112), At(19970112), 0}));
}

TEST(MktHoursScheduleTest, AlignmentCountsOnlyTheSelectedSessions) {
  EXPECT_TRUE(DefaultSchedule().SessionsAlignedTo(30));
  EXPECT_FALSE(DefaultSchedule().SessionsAlignedTo(60));

  constexpr std::string_view kText = "18010101{62[9:00,16:00,1]}\n20001124P{2[9:00,13:00,1][13:00,13:15,2]}";
  EXPECT_TRUE(Parsed(kText, 1).SessionsAlignedTo(60));
  EXPECT_FALSE(Parsed(kText, 3).SessionsAlignedTo(60));
}

TEST(MktHoursScheduleTest, LeavesOutWhatIsMalformed) {
  auto schedule = Parsed(
      "no date{127[1:00,2:00,1]}\n"
      "18010101 {32[16:00,9:30,1][][1:00,2:00][1:00,2000000000:00,1][9:30,16:00,257]} {16[9:30,16:00,1]");
  schedule.Locate(At(19970108), kBackward);
  ASSERT_EQ(schedule.week().size(), 1u);
  EXPECT_EQ(schedule.current(), Regular(19970106));
}

TEST(MktHoursScheduleTest, StopsAtBothEndsOfTime) {
  auto mondays = Parsed("18010101{32[9:30,16:00,1]}");
  mondays.Locate(kLastTime, kForward);
  mondays.NextSession();
  EXPECT_EQ(mondays.current(), Regular(20730313));

  EXPECT_EQ(DefaultSchedule(kLastTime - 1).current(), (TradingSession{At(20730315, 930), kLastTime, 1}));

  auto first_days = DefaultSchedule(At(18010120));
  for (int i = 0; i < 30; ++i) first_days.PrevSession();
  EXPECT_EQ(first_days.current(), Regular(18010101));
}

}  // namespace
}  // namespace velmora
