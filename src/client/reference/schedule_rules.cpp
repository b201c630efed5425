#include "client/reference/schedule_rules.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "client/reference/reference_file.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {
namespace {

using DayBlock = ScheduleRules::DayBlock;
using Hours = ScheduleRules::Hours;
using Kind = ScheduleRules::Kind;

constexpr int32_t kMinutesPerDay = 24 * 60;

// A time of day may run past midnight, but one this late is a typing error.
constexpr int64_t kLatestTime = 7 * kMinutesPerDay;

struct TimeOfDay {
  int32_t minutes;
  bool on_day_before;
};

// What stands between `opening` at the front of `text` and the next `closing`; nothing when that is missing. Moves
// `text` past it.
std::optional<std::string_view> TakeEnclosed(std::string_view& text, char opening, char closing) {
  const size_t end = text.find(closing);
  if (end == std::string_view::npos) return std::nullopt;
  const size_t begin = text.rfind(opening, end);
  const std::string_view inside = begin == std::string_view::npos ? "" : text.substr(begin + 1, end - begin - 1);
  text.remove_prefix(end + 1);
  return inside;
}

// The text behind the first `separator`; empty without one.
std::string_view After(std::string_view text, char separator) {
  const size_t at = text.find(separator);
  return at == std::string_view::npos ? "" : text.substr(at + 1);
}

// "9:30" or "-18:00".
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
  if (text.find(':') == std::string_view::npos) return std::nullopt;
  const int64_t minutes = std::abs(int64_t{ParseInt(text)}) * 60 + ParseInt(After(text, ':'));
  if (minutes < 0 || minutes > kLatestTime) return std::nullopt;
  return TimeOfDay{static_cast<int32_t>(minutes), Trim(text).starts_with('-')};
}

// "9:30,16:00,1".
std::optional<Hours> ParseHours(std::string_view text) {
  const std::string_view from_end = After(text, ',');
  const auto start = ParseTimeOfDay(text);
  const auto end = ParseTimeOfDay(from_end);
  if (!start || !end) return std::nullopt;

  // The end's minus sign counts only together with the start's.
  const int32_t from = start->minutes - (start->on_day_before ? kMinutesPerDay : 0);
  const int32_t to = end->minutes - (start->on_day_before && end->on_day_before ? kMinutesPerDay : 0);
  if (to < from) return std::nullopt;
  return Hours{from, to - from, static_cast<uint8_t>(ParseInt(After(from_end, ',')))};
}

// "62[9:30,16:00,1][16:00,20:00,2]".
DayBlock ParseDayBlock(std::string_view text) {
  DayBlock block{static_cast<uint8_t>(ParseInt(text)), {}};
  while (const auto session = TakeEnclosed(text, '[', ']')) {
    if (const auto hours = ParseHours(*session)) block.sessions.push_back(*hours);
  }
  return block;
}

EVector<DayBlock> ParseDayBlocks(std::string_view text) {
  EVector<DayBlock> blocks;
  while (const auto block = TakeEnclosed(text, '{', '}')) blocks.push_back(ParseDayBlock(*block));
  return blocks;
}

Kind KindOf(std::string_view after_date) {
  if (after_date.starts_with("P{")) return Kind::kSpecialDay;
  return after_date.starts_with('P') ? Kind::kLikeLastSpecialDay : Kind::kFromThisDayOn;
}

}  // namespace

ScheduleRules::ScheduleRules(std::string_view text) {
  for (const std::string_view line : SplitLines(text)) {
    const size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    if (digits == 0) continue;

    const std::optional<uint32_t> day = DayOfDateNumber(ParseInt(line));
    const std::string_view rest = line.substr(digits);
    if (rest.starts_with('H')) {
      if (day) holidays_.push_back(*day);
    } else if (day || entries_.empty()) {  // The date of the first entry is never asked for.
      entries_.push_back({KindOf(rest), day.value_or(0), ParseDayBlocks(rest)});
    }
  }
  std::ranges::sort(holidays_);
}

const ScheduleRules::Entry* ScheduleRules::FindEntry(uint32_t day) const {
  if (entries_.empty()) return nullptr;

  // The first entry is the base, whatever its date and kind.
  const auto base = entries_.rend() - 1;
  auto entry = std::find_if(entries_.rbegin(), base, [&](const Entry& each) {
    return each.kind == Kind::kFromThisDayOn ? each.day <= day : each.day == day;
  });
  if (entry != base && entry->kind == Kind::kLikeLastSpecialDay) {
    entry = std::ranges::find(entry, entries_.rend(), Kind::kSpecialDay, &Entry::kind);
  }
  return entry == entries_.rend() ? nullptr : &*entry;
}

bool ScheduleRules::IsHoliday(uint32_t day) const { return std::ranges::binary_search(holidays_, day); }

}  // namespace velmora
