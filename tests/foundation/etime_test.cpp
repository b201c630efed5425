/*
 * Checks a time type that counts two-second steps from the start of 1801 in 32 bits. Conversions
 * are compared with the standard calendar, and the other operations with formatted text, so one
 * comparison covers all the fields. Time that depends on the local zone is read through a fake
 * clock.
 */
#include "foundation/etime.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/fake_clock.h"

namespace velmora {
namespace {

// Works on its own copy of the time, so one starting value can serve many operations.
template <typename Operation, typename... Arguments>
std::string After(ETime time, Operation operation, Arguments... arguments) {
  (time.*operation)(arguments...);
  return time.Format();
}

TEST(ETimeTest, AgreesWithTheStandardCalendarOnEveryDay) {
  using namespace std::chrono;
  // Runs over all the days that 32 bits can hold, 0 to 99420, with 43200 steps to a day.
  for (EDate number = 0; number <= UINT32_MAX / ETime::kDay; ++number) {
    const sys_days day = sys_days(1801y / January / 1) + days(number);
    const year_month_day fields(day);
    const ETime::Date date{int(fields.year()), int(unsigned(fields.month())), int(unsigned(fields.day()))};
    const ETime time(number * ETime::kDay);
    ASSERT_EQ(time.GetDate(), date) << number;
    ASSERT_EQ(ETime::FromCalendar(date.year, date.month, date.day), time) << number;
    ASSERT_EQ(time.weekday(), weekday(day).c_encoding()) << number;
  }
  // The last step of a day is 43199 * 2 = 86398 seconds after midnight, hence 58 and not 59
  // seconds.
  EXPECT_EQ(ETime(43199).Format(), "01/01/1801 23:59:58");
  // The largest value falls in the middle of a day, 23295 steps or 12:56:30 into it, so the last
  // date is not a full one.
  EXPECT_EQ(ETime(0xFFFFFFFF).Format(), "03/15/2073 12:56:30");
}

TEST(ETimeTest, SetsAndSteps) {
  const ETime time = ETime::FromCalendar(2003, 8, 20, 13, 45, 31);
  // An odd second has no step of its own and falls back to the even one before it.
  EXPECT_EQ(time.Format(), "08/20/2003 13:45:30");
  EXPECT_EQ(After(time, &ETime::SetDateNumber, 19991231), "12/31/1999 13:45:30");
  // One byte each for hour, minute and second from the top: 09, 1E and 0A are 9, 30 and 10. The
  // lowest byte has no effect on the result.
  EXPECT_EQ(After(time, &ETime::SetPackedTime, 0x091E0AFFu), "08/20/2003 09:30:10");
  // Hours beyond 23 carry into the date, so 25:00 is 01:00 on the next day.
  EXPECT_EQ(After(time, &ETime::SetTime, 25, 0, 0), "08/21/2003 01:00:00");
  EXPECT_EQ(After(time, &ETime::ToWeekStart), "08/17/2003 00:00:00");
  // Returns the whole days stepped back, Wednesday to Sunday, without the time of day that it
  // clears as well.
  EXPECT_EQ(ETime(time).ToWeekStart(), 3 * ETime::kDay);
  EXPECT_EQ(After(time, &ETime::ToMonthStart), "08/01/2003 00:00:00");
  EXPECT_EQ(After(time, &ETime::ToQuarterStart), "07/01/2003 00:00:00");
  EXPECT_EQ(After(time, &ETime::ToYearStart), "01/01/2003 00:00:00");
  EXPECT_EQ(After(time, &ETime::AddMonths, -8), "12/20/2002 13:45:30");
  EXPECT_EQ(After(ETime::FromCalendar(2004, 2, 3), &ETime::ToMonthEnd), "02/29/2004 23:59:58");
  // The day of the month is kept and then overflows: February 31 in a month of 28 days is March 3.
  EXPECT_EQ(After(ETime::FromCalendar(2003, 1, 31), &ETime::AddMonths, 1), "03/03/2003 00:00:00");
  EXPECT_EQ(After(ETime::FromCalendar(2004, 2, 29), &ETime::AddYears, 1), "03/01/2005 00:00:00");
}

TEST(ETimeTest, ADateOutOfRangeLeavesTheValue) {
  const ETime noon = ETime::FromCalendar(2003, 8, 20, 12);
  // Bad months, the first day past the range, a year past it, the day before the epoch, and a day
  // number large enough to overflow a sum.
  const ETime::Date cases[] = {{2003, 0, 1}, {2003, 13, 1}, {2073, 3, 16},
                               {2074, 1, 1}, {1801, 1, 0},  {2003, 1, INT32_MAX}};
  for (const auto& [year, month, day] : cases) {
    ETime time = noon;
    EXPECT_FALSE(time.SetDate(year, month, day));
    EXPECT_EQ(time, noon);
  }
  EXPECT_EQ(After(noon, &ETime::AddYears, INT32_MAX), noon.Format());
  EXPECT_EQ(After(noon, &ETime::AddMonths, INT32_MIN), noon.Format());
  // On success the value of the new date at midnight is returned. The last day can still take the
  // noon kept from before, as it runs to 12:56:30.
  EXPECT_EQ(ETime(noon).SetDate(2073, 3, 15), 99420 * ETime::kDay);
}

TEST(ETimeTest, ConvertsSystemTimes) {
  constexpr uint64_t kFileTimeOf1970 = 116'444'736'000'000'000;
  // File times count 100 nanoseconds, so this is 3.999 seconds, cut down to the step at 2.
  EXPECT_EQ(ETime::FromFileTime(kFileTimeOf1970 + 39'990'000).Format(), "01/01/1970 00:00:02");
  EXPECT_EQ(ETime::FromCalendar(1970, 1, 1).GetFileTime(), kFileTimeOf1970);
  EXPECT_EQ(ETime::FromCalendar(1970, 1, 2).AsUtcFields(), 86400);
  // A time too late for 32 bits gives the default value instead of a wrapped one.
  EXPECT_EQ(ETime::FromFileTime(UINT64_MAX), ETime());

  FakeClock clock;
  clock.SetLocalOffset(-4 * 3600);
  EXPECT_EQ(ETime::Now().Format(), "06/18/2003 08:00:00");
  // Unix times are moved into the local zone, here back by four hours into the previous day; the
  // UTC fields below are taken as they stand.
  EXPECT_EQ(ETime::FromUnixTime(0).Format(), "12/31/1969 20:00:00");
  EXPECT_EQ(ETime::FromUtcFields(0).Format(), "01/01/1970 00:00:00");
}

TEST(ETimeTest, Formats) {
  const ETime time = ETime::FromCalendar(2003, 7, 4, 9, 5, 6);
  // The third flag drops the separators.
  EXPECT_EQ(time.Format(true, true, true), "07042003090506");
  EXPECT_EQ(time.Format(true, false), "07/04/2003");
  EXPECT_EQ(time.Format(false, true), "09:05:06");
  EXPECT_EQ(time.Format(false, false), "");
  EXPECT_EQ(time.FormatDate("-"), "2003-07-04");
}

TEST(ETimeTest, Parses) {
  // The flags say which parts may be read, and what is left unread is returned. A two-digit year
  // of 09 becomes 2009 but 10 becomes 1910. A well-shaped but impossible date such as 99/01/2003
  // is consumed without changing the value.
  const struct {
    std::string_view text;
    bool date;
    bool time;
    std::string_view result;
    std::string_view rest;
  } cases[] = {
      {"12/25/2003 09:30:04 (host)", true, true, "12/25/2003 09:30:04", "(host)"},
      {"12/25/2003 0930", true, false, "12/25/2003 01:01:00", "0930"},
      {"12\\25\\2003 093004", true, true, "12/25/2003 09:30:04", ""},
      {"1/5/09", true, true, "01/05/2009 01:01:00", ""},
      {"1-5-10", true, true, "01/05/1910 01:01:00", ""},
      {"010503", true, true, "01/05/2003 01:01:00", ""},
      {"12252003", true, true, "12/25/2003 01:01:00", ""},
      {"0930", false, true, "01/01/2000 09:30:00", ""},
      {"9:30", false, true, "01/01/2000 09:30:00", ""},
      {"1/5/9", true, false, "01/01/2000 01:01:00", "1/5/9"},
      {"99/01/2003", true, true, "01/01/2000 01:01:00", ""},
      {"1/1/99999", true, true, "01/01/2000 01:01:00", ""},
      {"rubbish", true, true, "01/01/2000 01:01:00", ""},
  };
  for (const auto& expected : cases) {
    // An unusual starting time, so that the parts a text does not set can be seen to keep their
    // values.
    ETime time = ETime::FromCalendar(2000, 1, 1, 1, 1);
    EXPECT_EQ(time.Parse(expected.text, expected.date, expected.time), expected.rest) << expected.text;
    EXPECT_EQ(time.Format(), expected.result) << expected.text;
  }
}

}  // namespace
}  // namespace velmora
