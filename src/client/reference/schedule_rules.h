#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/memory.h"

namespace velmora {

// A parsed schedule text: one market's hours by weekday, their changes over the years, its special days and its
// holidays. Days are given as the ETime value of their 00:00.
class ScheduleRules {
 public:
  struct Hours {
    int32_t start;   // Minutes from 00:00; negative for a start on the day before.
    int32_t length;  // Minutes.
    uint8_t flags;
  };

  struct DayBlock {
    uint8_t day_mask;  // 0x40 Sunday to 0x01 Saturday.
    EVector<Hours> sessions;
  };

  enum class Kind : uint8_t {
    kFromThisDayOn,
    kLikeLastSpecialDay,
    kSpecialDay,
  };

  struct Entry {
    Kind kind;
    uint32_t day;
    EVector<DayBlock> blocks;
  };

  ScheduleRules() = default;

  // What is malformed is left out.
  explicit ScheduleRules(std::string_view text);

  // The entry that rules `day`; null when there is none.
  const Entry* FindEntry(uint32_t day) const;

  bool IsHoliday(uint32_t day) const;

  std::span<const Entry> entries() const { return entries_; }

 private:
  EVector<Entry> entries_;      // In the order of the text.
  EVector<uint32_t> holidays_;  // Ascending.
};

}  // namespace velmora
