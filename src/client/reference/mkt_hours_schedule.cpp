#include "client/reference/mkt_hours_schedule.h"

#include <algorithm>
#include <limits>

#include "client/reference/mkt_hours_table.h"
#include "foundation/etime.h"

namespace velmora {
namespace {

constexpr std::string_view kDefaultSchedule = "18010101{62[9:30,16:00,1]}\n19961128H\n19961225H\n";

constexpr int64_t kLastTime = std::numeric_limits<uint32_t>::max();

// No search is made up to here, so none runs off the beginning of the range.
constexpr uint32_t kEarliestSearch = 10 * ETime::kDay;

constexpr uint8_t kSundayBit = 0x40;

// May lie beyond the range.
int64_t NextWeekStartOf(uint32_t time) {
  return int64_t{MktHoursSchedule::DayStartOf(time)} + ETime::kWeek - ETime(time).weekday() * ETime::kDay;
}

std::span<const ScheduleRules::Hours> HoursOn(const ScheduleRules& rules, uint32_t day) {
  const ScheduleRules::Entry* entry = rules.IsHoliday(day) ? nullptr : rules.FindEntry(day);
  if (!entry) return {};
  for (const ScheduleRules::DayBlock& block : entry->blocks) {
    if (block.day_mask & (kSundayBit >> ETime(day).weekday())) return block.sessions;
  }
  return {};
}

}  // namespace

void MktHoursSchedule::Load(const MktHoursTable& table, const BarInterval& interval, uint32_t time) {
  const std::string_view text = table.GetText(interval.schedule);
  Parse(text.empty() ? kDefaultSchedule : text, interval.sessions);
  if (time != 0) Locate(time, Direction::kBackward);
}

void MktHoursSchedule::Parse(std::string_view text, uint8_t type_mask) {
  rules_ = ScheduleRules(text);
  type_mask_ = type_mask;
  week_start_.reset();
}

size_t MktHoursSchedule::Locate(uint32_t time, Direction direction) {
  BuildWeek(time);
  current_ = FindSession(time, direction);
  return current_;
}

void MktHoursSchedule::NextSession() {
  if (current_ + 1 < sessions_.size()) {
    ++current_;
    return;
  }
  const int64_t after = std::max(NextWeekStartOf(week_start_.value_or(0)), int64_t{sessions_.back().end} + 1);
  if (after <= kLastTime) Locate(static_cast<uint32_t>(after), Direction::kForward);
}

void MktHoursSchedule::PrevSession() {
  if (current_ > 0) {
    --current_;
    return;
  }
  const uint32_t first = std::min(week_start_.value_or(0), sessions_.front().begin);
  if (first > 0) Locate(first - 1, Direction::kBackward);
}

bool MktHoursSchedule::SessionsAlignedTo(uint32_t minutes) const {
  for (const ScheduleRules::Entry& entry : rules_.entries()) {
    for (const ScheduleRules::DayBlock& block : entry.blocks) {
      for (const ScheduleRules::Hours& hours : block.sessions) {
        if ((hours.flags & type_mask_) && hours.length % minutes != 0) return false;
      }
    }
  }
  return true;
}

uint32_t MktHoursSchedule::DayStartOf(uint32_t time) { return time - time % ETime::kDay; }

uint32_t MktHoursSchedule::WeekStartOf(uint32_t time) {
  const uint32_t day = DayStartOf(time);
  return day - std::min(day, ETime(time).weekday() * ETime::kDay);
}

void MktHoursSchedule::BuildWeek(uint32_t time) {
  const uint32_t start = WeekStartOf(time);
  if (week_start_ == start) return;

  // Built aside, so that running out of memory leaves the cursor where it was.
  EVector<TradingSession> sessions;
  const int64_t end = std::min(NextWeekStartOf(time), kLastTime);
  for (int64_t day = start; day < end; day += ETime::kDay) AddSessionsOf(static_cast<uint32_t>(day), sessions);
  if (sessions.empty()) sessions.push_back({.begin = start, .end = start});

  sessions_ = std::move(sessions);
  week_start_ = start;
  current_ = 0;
}

void MktHoursSchedule::AddSessionsOf(uint32_t day, EVector<TradingSession>& sessions) const {
  for (const ScheduleRules::Hours& hours : HoursOn(rules_, day)) {
    if (!(hours.flags & type_mask_)) continue;
    if (hours.start < 0 && rules_.IsHoliday(day - ETime::kDay)) continue;

    const int64_t begin = day + int64_t{hours.start} * ETime::kMinute;
    const int64_t end = std::min(begin + int64_t{hours.length} * ETime::kMinute, kLastTime);
    if (begin < 0 || begin > kLastTime) continue;
    sessions.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end), hours.flags});
  }
}

size_t MktHoursSchedule::FindSession(uint32_t time, Direction direction) {
  if (time <= kEarliestSearch) return 0;
  return direction == Direction::kForward ? FindForward(time) : FindBackward(time);
}

// A session is still found at its very end: that is how NextSession() lands on the empty session of an idle week.
size_t MktHoursSchedule::FindForward(uint32_t time) {
  for (;;) {
    const auto found = std::ranges::find_if(sessions_, [&](const TradingSession& each) { return time <= each.end; });
    if (found != sessions_.end()) return found - sessions_.begin();

    const int64_t next_week = NextWeekStartOf(*week_start_);
    if (next_week > kLastTime) return sessions_.size() - 1;
    BuildWeek(static_cast<uint32_t>(next_week));
  }
}

size_t MktHoursSchedule::FindBackward(uint32_t time) {
  for (;;) {
    const auto unfinished =
        std::ranges::find_if(sessions_, [&](const TradingSession& each) { return time < each.end; });
    const size_t index = unfinished - sessions_.begin();
    if (unfinished != sessions_.end() && unfinished->begin <= time) return index;
    if (index > 0) return index - 1;

    if (*week_start_ == 0) return 0;
    BuildWeek(*week_start_ - 1);
  }
}

}  // namespace velmora
