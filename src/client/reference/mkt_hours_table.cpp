#include "client/reference/mkt_hours_table.h"

#include <algorithm>
#include <optional>

#include "client/reference/reference_file.h"
#include "client/symbols/exchange_table.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"

namespace velmora {
namespace {

constexpr std::string_view kOverrideFileName = "MktHours.unf";
constexpr size_t kLongestSchedule = 65535;

// Matches the front of `symbol` with the first element of `pattern`, and moves both past the match. Neither is empty.
bool TakeMatch(std::string_view& pattern, std::string_view& symbol) {
  size_t element_length = 1;
  size_t matched_length = 1;
  switch (pattern[0]) {
    case '?':
      break;
    case '#':
      if (!IsDigit(symbol[0])) return false;
      break;
    case '[': {
      const size_t close = pattern.find(']');
      if (close == std::string_view::npos || pattern.find(symbol[0], 1) >= close) return false;
      element_length = close + 1;
      break;
    }
    case '*': {
      // Deliberately no backtracking: only the first occurrence of the next character is tried.
      const size_t last = pattern.size() == 1 ? symbol.size() - 1 : symbol.find(pattern[1]);
      if (last == std::string_view::npos) return false;
      element_length = std::min<size_t>(2, pattern.size());
      matched_length = last + 1;
      break;
    }
    default:
      if (pattern[0] != symbol[0]) return false;
  }
  pattern.remove_prefix(element_length);
  symbol.remove_prefix(matched_length);
  return true;
}

bool Matches(std::string_view pattern, std::string_view symbol) {
  while (!pattern.empty() && !symbol.empty()) {
    if (!TakeMatch(pattern, symbol)) return false;
  }
  return pattern.empty() && symbol.empty();
}

}  // namespace

bool MktHoursTable::Load(const std::string& folder) {
  const std::optional<std::string> file = ReadReferenceFile(folder, {kOverrideFileName, kFileName});
  if (!file) return false;

  const std::lock_guard lock(mutex_);
  std::string open_schedule;
  uint32_t index = 0;
  for (const std::string_view line : SplitLines(*file)) {
    if (line.starts_with(';')) continue;
    if (line.starts_with(':')) {
      if (!open_schedule.empty()) index = InternSchedule(std::string_view(open_schedule).substr(1, kLongestSchedule));
      open_schedule.clear();
      AddPatternList(line.substr(1), index);
    } else if (line.starts_with('=') || !open_schedule.empty()) {
      open_schedule.append(line).push_back('\n');
    } else {
      AddPatternList(line, index);
    }
  }
  return true;
}

void MktHoursTable::AddPattern(std::string_view pattern, uint32_t index) {
  const std::lock_guard lock(mutex_);
  StorePattern(pattern, index);
}

uint32_t MktHoursTable::Lookup(std::string_view stored_text) const {
  if (stored_text.empty()) return 0;

  // The first character is never a wildcard: it is usually an exchange code, and those include '#' and '*'.
  const std::lock_guard lock(mutex_);
  const char first = stored_text[0];
  for (auto it = patterns_.lower_bound(stored_text.substr(0, 1)); it != patterns_.end() && it->first[0] == first;
       ++it) {
    if (Matches(std::string_view(it->first).substr(1), stored_text.substr(1))) return it->second;
  }
  return 0;
}

std::string_view MktHoursTable::GetText(uint32_t index) const {
  const std::lock_guard lock(mutex_);
  if (index == 0 || index > schedules_.size()) return "";
  return schedules_[index - 1];
}

std::string_view MktHoursTable::GetTextOf(std::string_view stored_text) const { return GetText(Lookup(stored_text)); }

uint32_t MktHoursTable::InternSchedule(std::string_view text) {
  const size_t position = std::find(schedules_.begin(), schedules_.end(), text) - schedules_.begin();
  if (position == schedules_.size()) schedules_.emplace_back(text);
  return static_cast<uint32_t>(position + 1);
}

void MktHoursTable::AddPatternList(std::string_view list, uint32_t index) {
  for (Tokenizer patterns(list, ","); !patterns.AtEnd();) StorePattern(patterns.NextToken().value_or(""), index);
}

void MktHoursTable::StorePattern(std::string_view pattern, uint32_t index) {
  if (pattern.empty()) return;
  const std::optional<std::string> stored = EncodeExchangePrefixAlt(pattern);
  patterns_[EString(stored ? std::string_view(*stored) : pattern)] = index;
}

}  // namespace velmora
