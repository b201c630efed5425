#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "client/reference/schedule_rules.h"
#include "foundation/bar_interval.h"
#include "foundation/memory.h"

namespace velmora {

class MktHoursTable;

// A stretch of trading, in ETime units.
struct TradingSession {
  uint32_t begin = 0;
  uint32_t end = 0;  // Exclusive.
  uint16_t flags = 0;

  bool operator==(const TradingSession&) const = default;
};

// A cursor over the trading sessions of one market. It holds the sessions of one week at a time, Sunday first; a week
// without trading holds one empty session at its start. At either end of the ETime range the cursor stops.
//
// It belongs to one operator and has no lock. It keeps its own copy of the rules, so a reload of the market hours
// does not disturb it. Times are ETime values.
class MktHoursSchedule {
 public:
  enum class Direction { kBackward, kForward };

  // Takes the interval's schedule from `table` (the default hours when it has no text) and selects the sessions whose
  // flags share a bit with the interval's session byte. Unless `time` is 0, locates it backward.
  void Load(const MktHoursTable& table, const BarInterval& interval, uint32_t time);

  // Replaces the rules with those of a schedule text.
  void Parse(std::string_view text, uint8_t type_mask);

  // Moves to the session that holds `time`, or else to the nearest one in `direction`. Returns its index in the week.
  size_t Locate(uint32_t time, Direction direction);

  void NextSession();
  void PrevSession();

  // Whether bars of this many minutes (above 0) tile every selected session of every rule.
  bool SessionsAlignedTo(uint32_t minutes) const;

  const TradingSession& current() const { return sessions_[current_]; }
  size_t current_index() const { return current_; }

  // The sessions of the current session's week; never empty.
  std::span<const TradingSession> week() const { return sessions_; }

  static uint32_t DayStartOf(uint32_t time);

  // Sunday 00:00, or 0 in the first days of the range, whose Sunday lies before it.
  static uint32_t WeekStartOf(uint32_t time);

 private:
  void BuildWeek(uint32_t time);
  void AddSessionsOf(uint32_t day, EVector<TradingSession>& sessions) const;

  // These build other weeks as the search leads there.
  size_t FindSession(uint32_t time, Direction direction);
  size_t FindForward(uint32_t time);
  size_t FindBackward(uint32_t time);

  ScheduleRules rules_;
  uint8_t type_mask_ = 0;
  std::optional<uint32_t> week_start_;
  EVector<TradingSession> sessions_{TradingSession{}};
  size_t current_ = 0;
};

}  // namespace velmora
