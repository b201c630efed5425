/*
 * Reads dated corporate actions from a file and answers how a price from a given time must be
 * adjusted. Load parses the text without the lock, builds new lists and swaps them in under it,
 * while the map from symbol to id only ever grows. Each action is stored with the product of its
 * own factor and all later ones, so a query needs one record and no multiplication. This rests on
 * the actions of a symbol arriving oldest first.
 */
#include "client/reference/corp_acts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "client/reference/reference_file.h"
#include "foundation/etime.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr std::string_view kOverrideFileName = "CorpActs.unf";

struct ActionLine {
  std::string_view symbol;
  CorpAction action;
};

// "XYZ,2/1".
std::optional<ActionLine> ParseActionLine(std::string_view line, uint32_t date) {
  const size_t comma = line.find(',');
  const size_t slash = line.find('/', comma);
  // Covers a missing comma too, since a search that starts at npos finds no slash. Once a slash is
  // found it lies after the comma, so the character at comma + 1 exists.
  if (slash == std::string_view::npos || !IsDigit(line[comma + 1])) return std::nullopt;

  const CorpAction action{date, ParseDouble(line.substr(comma + 1)), ParseDouble(line.substr(slash + 1))};
  // An infinite or undefined term would spread, through the products, to every earlier action of
  // the symbol.
  if (!std::isfinite(action.a) || !std::isfinite(action.b)) return std::nullopt;
  return ActionLine{line.substr(0, comma), action};
}

// 15 March 2024 gives 20240315, the form of the file's date lines, so the two compare as plain
// numbers.
int32_t TodayAsDateNumber() {
  const ETime::Date today = ETime::Now().GetDate();
  return today.year * 10000 + today.month * 100 + today.day;
}

std::vector<ActionLine> ParseActions(std::string_view text) {
  const int32_t today = TodayAsDateNumber();
  std::vector<ActionLine> actions;
  std::optional<uint32_t> date = 0;  // Nothing under a date line that names no day.
  for (const std::string_view line : SplitLines(text)) {
    if (line.empty() || line[0] == ';') continue;
    if (IsDigit(line[0])) {
      const int32_t date_number = ParseInt(line);
      if (date_number > today) break;  // The file is in date order, so all that follows is still to come.
      date = DayOfDateNumber(date_number);
    } else if (date) {
      if (const auto action = ParseActionLine(line, *date)) actions.push_back(*action);
    }
  }
  return actions;
}

// Saturates first, because converting a double that is out of range to an integer is undefined.
// The cast then keeps the low byte: 300.5 becomes 300 and then 44.
uint8_t LowByteOfWholePart(double term) { return static_cast<uint8_t>(SaturateTo<int64_t>(std::floor(term))); }

}  // namespace

uint16_t CorpAction::Packed() const {
  return static_cast<uint16_t>(LowByteOfWholePart(a) << 8 | LowByteOfWholePart(b));
}

bool CorpActs::Load(const std::string& folder) {
  const std::optional<std::string> file = ReadReferenceFile(folder, {kOverrideFileName, kFileName});
  if (!file) return false;
  const std::vector<ActionLine> lines = ParseActions(*file);

  const std::lock_guard lock(mutex_);
  // The ids stay in ids_, so a symbol that the new file lacks keeps its id and merely has no
  // actions.
  EVector<ActionList> lists;
  for (const ActionLine& line : lines) Append(lists, line.symbol, line.action);
  lists_ = std::move(lists);
  return true;
}

void CorpActs::Clear() {
  const std::lock_guard lock(mutex_);
  lists_.clear();
}

bool CorpActs::AddAction(std::string_view symbol, const CorpAction& action) {
  const std::lock_guard lock(mutex_);
  return Append(lists_, symbol, action);
}

uint32_t CorpActs::FindSymbol(std::string_view symbol) const {
  const std::lock_guard lock(mutex_);
  const auto found = ids_.find(symbol);
  return found == ids_.end() ? 0 : found->second;
}

std::optional<double> CorpActs::GetAdjustFactor(uint32_t id, uint32_t time) const {
  const std::lock_guard lock(mutex_);
  const std::span<const Record> records = RecordsOf(id);
  const auto last_past =
      std::find_if(records.rbegin(), records.rend(), [&](const Record& each) { return each.action.date <= time; });
  // The base of a reverse iterator is the element after it, here the first action later than
  // `time`. When no action is past, it is the first of all; when all are past, it is the end and
  // nothing needs adjusting.
  const auto next = last_past.base();
  if (next == records.end() || next->cumulative_factor == 0) return std::nullopt;
  return next->cumulative_factor;
}

std::optional<CorpAction> CorpActs::GetActionOnDay(uint32_t id, uint32_t time) const {
  const std::lock_guard lock(mutex_);
  const std::span<const Record> records = RecordsOf(id);
  // Searched from the back, so the last of several actions on one day is found.
  const auto found = std::find_if(records.rbegin(), records.rend(), [&](const Record& each) {
    return ETime(each.action.date).day_number() == ETime(time).day_number();
  });
  if (found == records.rend()) return std::nullopt;
  return found->action;
}

bool CorpActs::Append(EVector<ActionList>& lists, std::string_view symbol, const CorpAction& action) {
  if (symbol.empty()) return false;
  // Ids start at 1 and none is ever erased, so the size plus one is always unused. Slot 0 of the
  // lists stays empty, which makes the id for "not found" harmless in queries.
  const uint32_t id = ids_.try_emplace(EString(symbol), static_cast<uint32_t>(ids_.size() + 1)).first->second;
  if (lists.size() <= id) lists.resize(id + 1);

  const double factor = action.a != 0 ? action.b / action.a : 1.0;
  lists[id].push_back({action, 1.0});
  // The new record is included, so its 1.0 becomes its own factor. After "2/1" and then "4/1" the
  // records hold 0.125 and 0.25.
  for (Record& record : lists[id]) record.cumulative_factor *= factor;
  return true;
}

std::span<const CorpActs::Record> CorpActs::RecordsOf(uint32_t id) const {
  // An id handed out earlier can lie beyond the lists after a reload or Clear; it has no actions
  // then.
  if (id >= lists_.size()) return {};
  return lists_[id];
}

}  // namespace velmora
