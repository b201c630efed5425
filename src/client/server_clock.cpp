#include "client/server_clock.h"

#include "foundation/byte_reader.h"
#include "foundation/time_zone.h"

namespace velmora {
namespace {

namespace chrono = std::chrono;
using Moment = chrono::sys_time<chrono::milliseconds>;

constexpr Millis kLongestPromptRoundTrip = 700;
constexpr Millis kMillisPerUnit = 1000 * ETime::kSecondsPerUnit;

chrono::year_month_day DateOf(const ServerTime& time) {
  return {chrono::year(time.year), chrono::month(time.month), chrono::day(time.day)};
}

bool IsValid(const ServerTime& time) {
  return time.year >= 1801 && time.year <= 2073 && time.month <= 12 && time.day <= 31 && DateOf(time).ok() &&
         time.hour < 24 && time.minute < 60 && time.second <= 60 && time.milliseconds < 1000;
}

std::optional<ServerTime> ParseServerTime(ByteReader in) {
  in.Skip(1);
  const ServerTime time{in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16()};
  if (!in.ok() || !IsValid(time)) return std::nullopt;
  return time;
}

Moment ToMoment(const ServerTime& time) {
  return chrono::sys_days(DateOf(time)) + chrono::hours(time.hour) + chrono::minutes(time.minute) +
         chrono::seconds(time.second) + chrono::milliseconds(time.milliseconds);
}

ServerTime ToServerTime(Moment moment) {
  const auto day = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss time(moment - day);
  return {.year = static_cast<uint16_t>(static_cast<int>(date.year())),
          .month = static_cast<uint16_t>(static_cast<unsigned>(date.month())),
          .day_of_week = static_cast<uint16_t>(chrono::weekday(day).c_encoding()),
          .day = static_cast<uint16_t>(static_cast<unsigned>(date.day())),
          .hour = static_cast<uint16_t>(time.hours().count()),
          .minute = static_cast<uint16_t>(time.minutes().count()),
          .second = static_cast<uint16_t>(time.seconds().count()),
          .milliseconds = static_cast<uint16_t>(time.subseconds().count())};
}

// In units of ETime, modulo 2^32.
uint32_t TimeZoneShift() { return static_cast<uint32_t>(TimeZoneMinutes()) * ETime::kMinute; }

}  // namespace

void ServerClock::NoteEchoSent(Millis now) {
  const std::lock_guard lock(mutex_);
  if (echoes_due_.size() == kMostEchoesDue) echoes_due_.pop_front();
  echoes_due_.push_back(now);
  last_echo_sent_ = now;
}

void ServerClock::ForgetEchoes() {
  const std::lock_guard lock(mutex_);
  echoes_due_.clear();
}

ServerClock::Reading ServerClock::OnServerTime(std::span<const uint8_t> message) {
  const auto time = ParseServerTime(ByteReader(message));
  if (!time) return Reading::kMalformed;

  const std::lock_guard lock(mutex_);
  const Millis now = Clock::Now();
  Millis sent_at = last_echo_sent_;
  if (!echoes_due_.empty()) {
    sent_at = echoes_due_.front();
    echoes_due_.pop_front();
  }
  const Millis round_trip = now - sent_at;
  valid_at_ = now - round_trip / 2;
  moment_ = ToMoment(*time);
  etime_ = ETime::FromCalendar(time->year, time->month, time->day, time->hour, time->minute, time->second);
  return round_trip > kLongestPromptRoundTrip ? Reading::kSlow : Reading::kPrompt;
}

uint32_t ServerClock::GetServerETime() const {
  const std::lock_guard lock(mutex_);
  return etime_.value() + Clock::Since(valid_at_) / kMillisPerUnit;
}

ServerTime ServerClock::GetServerTime(bool logged_on) {
  const std::lock_guard lock(mutex_);
  std::optional<Moment> result = last_known_;
  if (logged_on && moment_) {
    result = *moment_ + chrono::milliseconds(Clock::Since(valid_at_));
    if (ToServerTime(*result).second < 2) last_known_ = result;
  }
  return result ? ToServerTime(*result + chrono::minutes(TimeZoneMinutes())) : ServerTime{};
}

uint32_t MakeTime(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t seconds) {
  const uint32_t time = ETime::FromCalendar(year, month, day, hours, minutes, seconds).value();
  return time == 0 ? 0 : time - TimeZoneShift();
}

ETime::Time GetHMS(uint32_t time) { return ETime(time + TimeZoneShift()).GetTime(); }

ETime::Date GetYMD(uint32_t time) { return ETime(time + TimeZoneShift()).GetDate(); }

}  // namespace velmora
