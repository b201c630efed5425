#include "router/daily_file.h"

#include <optional>
#include <stdexcept>

#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora::router {
namespace {

constexpr std::string_view kHeader = "date,open,high,low,close,volume";

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t end = text.find(separator); end != text.npos; end = text.find(separator)) {
    pieces.push_back(Trim(text.substr(0, end)));
    text.remove_prefix(end + 1);
  }
  pieces.push_back(Trim(text));
  return pieces;
}

std::optional<EDate> ParseDate(std::string_view text) {
  const auto fields = Split(text, '-');
  if (fields.size() != 3) return std::nullopt;
  const ETime time = ETime::FromCalendar(ParseInt(fields[0]), ParseInt(fields[1]), ParseInt(fields[2]));
  return time.FormatDate("-") == text ? std::optional(time.day_number()) : std::nullopt;
}

template <class T>
bool ParseCell(std::string_view cell, double scale, std::optional<T>& value) {
  if (const auto number = ParseExactDouble(cell)) value = RoundTo<T>(*number * scale);
  return value || cell.empty();
}

std::optional<TradingDay> ParseDay(std::string_view line) {
  constexpr double kCents = 100;
  const auto cells = Split(line, ',');
  const auto date = ParseDate(cells[0]);
  if (cells.size() != 6 || !date) return std::nullopt;
  TradingDay day{.day = *date};
  const bool sound = ParseCell(cells[1], kCents, day.open) && ParseCell(cells[2], kCents, day.high) &&
                     ParseCell(cells[3], kCents, day.low) && ParseCell(cells[4], kCents, day.close) &&
                     ParseCell(cells[5], 1, day.volume);
  return sound ? std::optional(day) : std::nullopt;
}

}  // namespace

std::vector<TradingDay> ParseDailyFile(std::string_view text) {
  const auto lines = SplitLines(text);
  if (lines.empty() || !EqualsIgnoreCase(Trim(lines[0]), kHeader)) {
    throw std::runtime_error(Format("line 1 is not \"%s\"", kHeader));
  }
  std::vector<TradingDay> days;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (Trim(lines[i]).empty()) continue;
    const auto day = ParseDay(lines[i]);
    if (!day) throw std::runtime_error(Format("line %u is not a date and five numbers", i + 1));
    if (!days.empty() && day->day <= days.back().day) {
      throw std::runtime_error(Format("line %u is not later than the one before", i + 1));
    }
    days.push_back(*day);
  }
  if (days.empty()) throw std::runtime_error("there are no days");
  return days;
}

}  // namespace velmora::router
