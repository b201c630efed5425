#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A day number: an ETime's value divided by ETime::kDay. Day 0 is Thursday, 1801-01-01.
using EDate = uint32_t;

// A wall-clock time in units of two seconds since 1801-01-01 00:00:00; the last is 2073-03-15 12:56:30.
// It belongs to no time zone. An operation whose date cannot be represented leaves the value as it was.
class ETime {
 public:
  struct Date {
    int32_t year = 0;
    int32_t month = 0;  // from 1
    int32_t day = 0;    // from 1
    bool operator==(const Date&) const = default;
  };
  struct Time {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    bool operator==(const Time&) const = default;
  };

  static constexpr uint32_t kSecondsPerUnit = 2;
  static constexpr uint32_t kMinute = 30;
  static constexpr uint32_t kHour = 60 * kMinute;
  static constexpr uint32_t kDay = 24 * kHour;
  static constexpr uint32_t kWeek = 7 * kDay;

  constexpr ETime() = default;
  constexpr explicit ETime(uint32_t value) : value_(value) {}

  // The local time.
  static ETime Now();
  // Each gives 0 for a date that cannot be represented.
  static ETime FromCalendar(int32_t year, int32_t month, int32_t day, int32_t hours = 0, int32_t minutes = 0,
                            int32_t seconds = 0);
  // The UTC fields of a file time (units of 100 ns since 1601).
  static ETime FromFileTime(uint64_t file_time);
  // The local fields of a moment given in seconds since 1970 UTC.
  static ETime FromUnixTime(int64_t seconds);
  // Its UTC fields instead, as for the time of a file.
  static ETime FromUtcFields(int64_t unix_time);

  constexpr uint32_t value() const { return value_; }
  constexpr EDate day_number() const { return value_ / kDay; }
  constexpr uint32_t time_of_day() const { return value_ % kDay; }
  // 0 is Sunday.
  constexpr uint32_t weekday() const { return (day_number() + 4) % 7; }
  constexpr auto operator<=>(const ETime&) const = default;

  Date GetDate() const;
  Time GetTime() const;
  // The moment whose UTC fields these are: as a file time, and in seconds since 1970.
  uint64_t GetFileTime() const;
  int64_t AsUtcFields() const;

  // Keeps the time of day and returns the day's start; nothing for a month outside 1 to 12 or a date out of range.
  // A day beyond the month's length runs into the next month; years before 1801 count as 1801.
  std::optional<uint32_t> SetDate(int32_t year, int32_t month, int32_t day);
  void SetDateNumber(int32_t yyyymmdd);
  // Keeps the day and returns the new value. An odd second is dropped; 24 hours or more run into the next day.
  uint32_t SetTime(int32_t hours, int32_t minutes, int32_t seconds);
  // Hours, minutes and seconds in the three upper bytes.
  void SetPackedTime(uint32_t packed);
  void SetFromSystemTime(const Date& date, const Time& time);
  void SetFileTime(uint64_t file_time) { *this = FromFileTime(file_time); }
  void SetNow() { *this = Now(); }

  // Back to Sunday 00:00:00; returns the whole days moved back, in units.
  uint32_t ToWeekStart();
  void ToMonthStart();
  void ToQuarterStart();
  void ToYearStart();
  // 23:59:58 of the month's last day.
  void ToMonthEnd();
  // Both keep the day of the month even where there is none: January 31 plus a month is March 3.
  void AddMonths(int32_t months);
  void AddYears(int32_t years);

  // "07/04/2003 09:05:06" or either half of it; the compact form has no separators.
  std::string Format(bool date = true, bool time = true, bool compact = false) const;
  // "2003-07-04" for the separator "-".
  std::string FormatDate(std::string_view separator) const;
  // Reads month, day, year and/or hours, minutes, seconds, separated ("12/25/2003 09:30:00") or compact ("122503",
  // "0930"), and returns the rest of the text. Years 0 to 9 are 200x and 10 to 99 are 19xx.
  std::string_view Parse(std::string_view text, bool date, bool time);

 private:
  uint32_t value_ = 0;
};

}  // namespace velmora
