#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/memory.h"

namespace velmora {

// The market-hours file: schedule texts, and the symbol patterns that follow each. An index names the same text for
// as long as the table lives, so operators may keep theirs across a reload; index 0 is the empty text, which stands
// for the default schedule. Any thread may call; the lock is a leaf.
class MktHoursTable {
 public:
  static constexpr std::string_view kFileName = "MktHours.inf";

  // Adds the file in `folder` to what the table holds; false when there is none. A symbol may have another schedule
  // afterwards, so results of Lookup() must not be cached.
  bool Load(const std::string& folder);

  // Gives the symbols that match `pattern`, such as "NYSE:A*", the schedule `index`.
  void AddPattern(std::string_view pattern, uint32_t index);

  // The schedule of the first pattern, in byte order, that matches the stored text of a symbol; 0 when none does.
  uint32_t Lookup(std::string_view stored_text) const;

  // Empty for an unknown index. Valid for as long as the table lives.
  std::string_view GetText(uint32_t index) const;
  std::string_view GetTextOf(std::string_view stored_text) const;

 private:
  // These three need the lock held.
  uint32_t InternSchedule(std::string_view text);
  void AddPatternList(std::string_view list, uint32_t index);
  void StorePattern(std::string_view pattern, uint32_t index);

  mutable std::mutex mutex_;
  EMap<EString, uint32_t> patterns_;
  EDeque<EString> schedules_;  // From index 1 on. A deque, so that a text never moves.
};

}  // namespace velmora
