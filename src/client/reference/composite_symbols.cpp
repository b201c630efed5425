/*
 * Builds an ordered list of composite symbol definitions from text files and offers them to a
 * mapper. Each file is read line by line: comments are skipped, directives switch definitions on
 * or off by today's date, and every other line is split at semicolons into one item. A later
 * definition displaces earlier ones with the same name or tag, so the order in which the files are
 * read decides which one wins. One mutex guards the list for the whole of a read or a mapping.
 */
#include "client/reference/composite_symbols.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "client/reference/reference_file.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"
#include "platform/clock.h"

namespace velmora {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view kCommentMarks = "!/;";

// In the order of the fields on a line; kFieldCount is their number.
enum Field { kName, kTag, kDescription, kFront, kAlternatives, kFieldCount };

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (Tokenizer tokens(text, kWhiteSpace); !tokens.AtEnd();) {
    if (const auto word = tokens.NextToken()) words.emplace_back(*word);
  }
  return words;
}

// Eight digits with leading zeros, so that comparing texts also compares dates: "20040315" is
// above "20040101" because of its sixth character. Without the zeros, month 3 would come after
// month 12.
std::string TodayInUtc() {
  const std::chrono::sys_seconds now{std::chrono::seconds(Clock::Utc())};
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(now)};
  return Format("%04d%02u%02u", int{today.year()}, unsigned{today.month()}, unsigned{today.day()});
}

// The dates are compared as texts.
bool Holds(std::string_view today, std::string_view comparison, std::string_view date) {
  const int order = CompareIgnoreCase(today, date);
  if (comparison == ">") return order > 0;
  if (comparison == ">=") return order >= 0;
  if (comparison == "<") return order < 0;
  if (comparison == "<=") return order <= 0;
  return true;
}

// Follows the "#if", "#else" and "#endif" lines of a file. Blocks do not nest.
class ConditionalBlock {
 public:
  // False when the line is no directive.
  bool TakeDirective(std::string_view line) {
    const std::string_view word = line.substr(0, line.find_first_of(kWhiteSpace));
    if (EqualsIgnoreCase(word, "#if")) {
      in_block_ = true;
      condition_ = EvalDateCondition(line);
      // Each "#if" starts afresh, even when the block before it was never closed.
      after_else_ = false;
    } else if (EqualsIgnoreCase(word, "#else")) {
      after_else_ = true;
    } else if (EqualsIgnoreCase(word, "#endif")) {
      in_block_ = false;
    } else {
      return false;
    }
    return true;
  }

  // Deliberately the other way round than in C, as the files are written for it: a true condition selects the lines
  // after "#else".
  bool UsesDefinitions() const { return !in_block_ || condition_ == after_else_; }

 private:
  bool in_block_ = false;
  bool condition_ = false;
  bool after_else_ = false;
};

}  // namespace

bool CompositeSymbols::ReadCompSyms(const std::string& folder) {
  const std::lock_guard lock(mutex_);
  ReadCompSymsFile(folder, "CompSyms.anf");
  // The server's file is read only when "CompSyms.unf" is missing. The ".anf" file comes before
  // both and the ".znf" file after them, so the first can be overridden by any of the others and
  // the last overrides them all.
  if (!ReadCompSymsFile(folder, "CompSyms.unf")) ReadCompSymsFile(folder, kFileName);
  return ReadCompSymsFile(folder, "CompSyms.znf");
}

void CompositeSymbols::MapCompositeSymbol(MapSymbol_FindTagOrChain& mapper) const {
  const std::lock_guard lock(mutex_);
  for (const CompositeItem& item : items_) {
    // The mapper gets a pointer into the list, and the lock is held during the call so that no
    // reload can remove the item under it.
    if (mapper.MapCompositeItem(&item)) return;
  }
}

bool CompositeSymbols::ReadCompSymsFile(const std::string& folder, std::string_view name) {
  const std::optional<std::string> file = ReadReferenceFile(folder, {name});
  if (!file) return false;

  ConditionalBlock block;
  for (const std::string_view raw_line : SplitLines(*file)) {
    const std::string_view line = Trim(raw_line);
    if (line.empty() || kCommentMarks.find(line[0]) != std::string_view::npos) continue;
    // Directives are tried first, even among lines being skipped; otherwise the "#else" or
    // "#endif" that ends the skipping would go unseen.
    if (!block.TakeDirective(line) && block.UsesDefinitions()) Define(line);
  }
  return true;
}

void CompositeSymbols::Define(std::string_view line) {
  // Five fields need four semicolons; a line with fewer defines nothing.
  if (std::ranges::count(line, ';') < kFieldCount - 1) return;
  Tokenizer tokens(line, ";");
  std::array<std::string, kFieldCount> fields;
  for (std::string& field : fields) field = CollapseBlanks(tokens.NextToken().value_or(""));

  // One new line can remove two items, one that shares its name and another that shares its tag.
  // The new item goes to the end rather than into the place of the old one.
  items_.remove_if([&](const CompositeItem& item) {
    return EqualsIgnoreCase(item.name(), fields[kName]) || EqualsIgnoreCase(item.tag(), fields[kTag]);
  });
  items_.emplace_back(fields[kName].c_str(), fields[kTag].c_str(), fields[kDescription].c_str(), fields[kFront].c_str(),
                      BuildCompositeAlternatives(fields[kAlternatives]).c_str());
}

std::string BuildCompositeAlternatives(std::string_view text) {
  if (Trim(text).starts_with('(')) return CollapseBlanks(text);

  std::vector<std::string> texts = Words(text);
  // Each round halves the list, and an odd last word waits for the next round. "A B C D E" becomes
  // "(A |B)", "(C |D)", "E", then "((A |B) |(C |D))", "E", and finally "(((A |B) |(C |D)) |E)".
  while (texts.size() > 1) {
    std::vector<std::string> pairs;
    for (size_t i = 0; i + 1 < texts.size(); i += 2) pairs.push_back('(' + texts[i] + " |" + texts[i + 1] + ')');
    if (texts.size() % 2 != 0) pairs.push_back(texts.back());
    texts = std::move(pairs);
  }
  return texts.empty() ? "" : texts[0];
}

bool EvalDateCondition(std::string_view line) {
  const std::vector<std::string> words = Words(line);
  // A comparison takes three words: DATE, the operator and the date. Word 0 is the directive, so
  // the first starts at 1 and, after AND at 4, the second at 5.
  const auto has_comparison_at = [&](size_t at) {
    return at + 2 < words.size() && EqualsIgnoreCase(words[at], "DATE");
  };
  if (!has_comparison_at(1)) return true;

  const std::string today = TodayInUtc();
  if (!Holds(today, words[2], words[3])) return false;
  return !has_comparison_at(5) || !EqualsIgnoreCase(words[4], "AND") || Holds(today, words[6], words[7]);
}

std::string CollapseBlanks(std::string_view text) {
  std::string collapsed;
  for (const char c : Trim(text)) {
    // Trimming guarantees that the first character is no space, so collapsed is not empty when
    // back() is called.
    if (IsSpace(c) && IsSpace(collapsed.back())) collapsed.pop_back();
    collapsed += c;
  }
  return collapsed;
}

}  // namespace velmora
