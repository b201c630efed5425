/*
 * Converts a count of two-second units to and from calendar fields, file times, Unix times and
 * text. Calendar dates enter through SetDate and leave through GetDate, both resting on a table of
 * each year's first day; moments given in seconds enter through FromSeconds. SetDate keeps the
 * time of day and SetTime keeps the day, so a full change calls both, the date first. A result
 * that does not fit 32 bits becomes 0 in FromSeconds and no change in the setters.
 */
#include "foundation/etime.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"
#include "platform/clock.h"

namespace velmora {
namespace {

constexpr int32_t kFirstYear = 1801;
constexpr int32_t kLastYear = 2073;
constexpr int32_t kFebruary = 2;
constexpr int32_t kMonthsPerYear = 12;
constexpr std::array<int32_t, kMonthsPerYear> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Enough for 1801 to 2073, where 1900 is the only multiple of 4 that is not a leap year.
constexpr bool IsLeapYear(int32_t year) { return year % 4 == 0 && year != 1900; }

constexpr int32_t MonthLength(int32_t year, int32_t month) {
  return kMonthLengths[static_cast<size_t>(month - 1)] + (month == kFebruary && IsLeapYear(year));
}

// The day number of each January 1.
constexpr auto kYearTable = [] {
  std::array<int32_t, kLastYear - kFirstYear + 1> table{};
  for (size_t i = 1; i < table.size(); ++i) {
    // Adds the length of the year before: entry 3 (1804) is 1095 and entry 4 (1805) is 1461, as
    // 1804 has 366 days.
    table[i] = table[i - 1] + 365 + IsLeapYear(kFirstYear + static_cast<int32_t>(i) - 1);
  }
  return table;
}();

constexpr int64_t kSecondsPerDay = ETime::kDay * ETime::kSecondsPerUnit;
// The table gives 61726 days, so Unix time 0 has the value 2666563200.
constexpr int64_t kSecondsBefore1970 = kYearTable[1970 - kFirstYear] * kSecondsPerDay;
// The years 1601 to 1800 hold 50 multiples of 4, less 1700 and 1800, which were not leap years.
constexpr int64_t kSecondsFrom1601 = (200 * 365 + 48) * kSecondsPerDay;
constexpr uint64_t kFileTimePerSecond = 10'000'000;

// 0 when the moment cannot be represented.
ETime FromSeconds(int64_t since_1801) {
  const int64_t units = since_1801 / ETime::kSecondsPerUnit;
  return ETime(std::in_range<uint32_t>(units) ? static_cast<uint32_t>(units) : 0);
}

// Of a field in a compact text.
int32_t TwoDigits(std::string_view text, size_t offset) { return ParseInt(text.substr(offset, 2)); }

int32_t NextNumber(Tokenizer& tokens) { return ParseInt(tokens.NextToken().value_or("")); }

int32_t FullYear(int32_t year) { return year < 10 ? 2000 + year : year < 100 ? 1900 + year : year; }

// At least six characters are left.
ETime::Date ReadDate(Tokenizer& tokens) {
  const std::string_view text = tokens.Rest();
  const std::string_view first = tokens.NextToken().value_or("");
  // No separator follows, so the fields have fixed places: "122503" gives month 12, day 25 and,
  // from the fifth character on, year 3, which becomes 2003.
  if (first == text) return {FullYear(ParseInt(text.substr(4))), TwoDigits(text, 0), TwoDigits(text, 2)};
  // Read ahead of the braces: their parts are evaluated from left to right, the year first, while
  // the text has the day first.
  const int32_t day = NextNumber(tokens);
  return {FullYear(NextNumber(tokens)), ParseInt(first), day};
}

// At least four characters are left.
ETime::Time ReadTime(Tokenizer& tokens) {
  const std::string_view text = tokens.Rest();
  const std::string_view first = tokens.NextToken().value_or("");
  if (first == text) return {TwoDigits(text, 0), TwoDigits(text, 2), text.size() >= 6 ? TwoDigits(text, 4) : 0};
  const int32_t minutes = NextNumber(tokens);
  return {ParseInt(first), minutes, NextNumber(tokens)};
}

void MoveToFirstOf(ETime& time, int32_t month) {
  time.SetDate(time.GetDate().year, month, 1);
  time.SetTime(0, 0, 0);
}

void MoveByMonths(ETime& time, int64_t months) {
  const ETime::Date date = time.GetDate();
  // Months counted from year 0: January 2003 is 24036, and one more gives 24037, which divides
  // into year 2003 and remainder 1, February.
  const int64_t month = int64_t{date.year} * kMonthsPerYear + date.month - 1 + months;
  if (month < 0 || month / kMonthsPerYear > kLastYear) return;
  time.SetDate(static_cast<int32_t>(month / kMonthsPerYear), static_cast<int32_t>(month % kMonthsPerYear) + 1,
               date.day);
}

}  // namespace

ETime ETime::Now() { return FromSeconds(kSecondsBefore1970 + Clock::Local()); }

ETime ETime::FromCalendar(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t seconds) {
  ETime time;
  if (time.SetDate(year, month, day)) time.SetTime(hours, minutes, seconds);
  return time;
}

ETime ETime::FromFileTime(uint64_t file_time) {
  return FromSeconds(static_cast<int64_t>(file_time / kFileTimePerSecond) - kSecondsFrom1601);
}

ETime ETime::FromUnixTime(int64_t seconds) { return FromUtcFields(seconds + Clock::LocalOffset(seconds)); }

ETime ETime::FromUtcFields(int64_t unix_time) { return FromSeconds(kSecondsBefore1970 + unix_time); }

int64_t ETime::AsUtcFields() const { return int64_t{value_} * kSecondsPerUnit - kSecondsBefore1970; }

uint64_t ETime::GetFileTime() const {
  return (kSecondsFrom1601 + uint64_t{value_} * kSecondsPerUnit) * kFileTimePerSecond;
}

ETime::Date ETime::GetDate() const {
  const auto number = static_cast<int32_t>(day_number());
  // Finds the last January 1 that is not after the day. The table begins with 0, so there is one
  // for every value.
  const auto year_start = std::ranges::upper_bound(kYearTable, number) - 1;
  // The day starts as the day of the year, and the loop takes off whole months: day number 59
  // starts as January 60, becomes February 29, then March 1, 1801.
  Date date{kFirstYear + static_cast<int32_t>(year_start - kYearTable.begin()), 1, number - *year_start + 1};
  while (date.day > MonthLength(date.year, date.month)) date.day -= MonthLength(date.year, date.month++);
  return date;
}

ETime::Time ETime::GetTime() const {
  const uint32_t units = time_of_day();
  return {static_cast<int32_t>(units / kHour), static_cast<int32_t>(units % kHour / kMinute),
          static_cast<int32_t>(units % kMinute * kSecondsPerUnit)};
}

std::optional<uint32_t> ETime::SetDate(int32_t year, int32_t month, int32_t day) {
  if (month < 1 || month > kMonthsPerYear || year > kLastYear) return std::nullopt;
  // 2003-07-04 is 73779 for the year, 181 for January to June and 3 for the day: 73963 days, a
  // value of 3195201600 at midnight. Day 0 gives the last day of the month before.
  int64_t days = int64_t{day} - 1 + kYearTable[static_cast<size_t>(std::max(year, kFirstYear) - kFirstYear)];
  for (int32_t earlier = 1; earlier < month; ++earlier) days += MonthLength(year, earlier);

  const int64_t value = days * kDay + time_of_day();
  if (!std::in_range<uint32_t>(value)) return std::nullopt;
  value_ = static_cast<uint32_t>(value);
  return value_ - time_of_day();
}

void ETime::SetDateNumber(int32_t yyyymmdd) { SetDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100); }

uint32_t ETime::SetTime(int32_t hours, int32_t minutes, int32_t seconds) {
  // The day's start plus the new time: 09:05:06 adds 16200, 150 and 3 units.
  const int64_t value = int64_t{value_ - time_of_day()} + int64_t{hours} * kHour + int64_t{minutes} * kMinute +
                        int64_t{seconds} / kSecondsPerUnit;
  if (std::in_range<uint32_t>(value)) value_ = static_cast<uint32_t>(value);
  return value_;
}

void ETime::SetPackedTime(uint32_t packed) {
  // 0x09050600 is 09:05:06; the lowest byte is ignored.
  SetTime(static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8));
}

void ETime::SetFromSystemTime(const Date& date, const Time& time) {
  *this = FromCalendar(date.year, date.month, date.day, time.hours, time.minutes, time.seconds);
}

uint32_t ETime::ToWeekStart() {
  // The week of 1801-01-01 to 1801-01-03 began before day 0; such a value stays as it is, time of
  // day included.
  if (weekday() > day_number()) return 0;
  const uint32_t back = weekday() * kDay;
  value_ -= time_of_day() + back;
  return back;
}

void ETime::ToMonthStart() { MoveToFirstOf(*this, GetDate().month); }

void ETime::ToQuarterStart() {
  const int32_t month = GetDate().month;
  MoveToFirstOf(*this, month - (month - 1) % 3);
}

void ETime::ToYearStart() { MoveToFirstOf(*this, 1); }

void ETime::ToMonthEnd() {
  const Date date = GetDate();
  // March 2073 ends beyond the last value, so SetDate refuses it and the time stays too.
  if (SetDate(date.year, date.month, MonthLength(date.year, date.month))) SetTime(23, 59, 59);
}

void ETime::AddMonths(int32_t months) { MoveByMonths(*this, months); }

void ETime::AddYears(int32_t years) { MoveByMonths(*this, int64_t{years} * kMonthsPerYear); }

std::string ETime::Format(bool date, bool time, bool compact) const {
  std::string text;
  if (date) {
    const auto [year, month, day] = GetDate();
    text += velmora::Format(compact ? "%02d%02d%02d" : "%02d/%02d/%02d", month, day, year);
  }
  if (date && time && !compact) text += ' ';
  if (time) {
    const auto [hours, minutes, seconds] = GetTime();
    text += velmora::Format(compact ? "%02d%02d%02d" : "%02d:%02d:%02d", hours, minutes, seconds);
  }
  return text;
}

std::string ETime::FormatDate(std::string_view separator) const {
  const auto [year, month, day] = GetDate();
  return velmora::Format("%4d%s%02d%s%02d", year, separator, month, separator, day);
}

std::string_view ETime::Parse(std::string_view text, bool date, bool time) {
  constexpr size_t kShortestDate = 6;
  constexpr size_t kShortestTime = 4;
  Tokenizer tokens(text, "/-\\: ");
  // Date and time share the tokenizer, so the time starts where the date ended. A part with too
  // few characters is skipped; one that the setter refuses is still consumed.
  if (date && tokens.Rest().size() >= kShortestDate) {
    const auto [year, month, day] = ReadDate(tokens);
    SetDate(year, month, day);
  }
  if (time && tokens.Rest().size() >= kShortestTime) {
    const auto [hours, minutes, seconds] = ReadTime(tokens);
    SetTime(hours, minutes, seconds);
  }
  return text.substr(tokens.position());
}

}  // namespace velmora
