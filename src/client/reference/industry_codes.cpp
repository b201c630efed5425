/*
 * Holds a table of codes and names in file order and answers look-ups by scanning it under a
 * mutex. Sectors and industries share the table and are told apart by arithmetic on the code
 * alone. Loading parses the whole file before it takes the lock, so readers wait only for the
 * swap. Results are copies and stay valid after a reload.
 */
#include "client/reference/industry_codes.h"

#include <algorithm>

#include "client/reference/reference_file.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"

namespace velmora {
namespace {

constexpr int32_t kCodesPerSector = 100;

bool IsSector(int32_t code) { return code % kCodesPerSector == 0; }

// Pads to four digits: 101 is listed as "0101".
IndustryListing Listing(int32_t code, std::string_view name) { return {Format("%04d", code), std::string(name)}; }

}  // namespace

void IndustryCodes::LoadIndCodes(const std::string& folder) {
  const std::optional<std::string> file = ReadReferenceFile(folder, {kFileName});
  if (!file) return;

  EVector<Row> rows;
  for (const std::string_view line : SplitLines(*file)) {
    Tokenizer fields(line, ",");
    const auto code = fields.NextTokenOutsideParens();
    const auto name = fields.NextTokenOutsideParens();
    // A line that lacks either field is left out, and the rest of the file still counts.
    if (code && name) rows.push_back({ParseInt(*code), EString(*name)});
  }

  const std::lock_guard lock(mutex_);
  rows_ = std::move(rows);
}

void IndustryCodes::ClearIndustries() {
  const std::lock_guard lock(mutex_);
  rows_.clear();
}

std::vector<IndustryListing> IndustryCodes::ListSectors() const {
  const std::lock_guard lock(mutex_);
  std::vector<IndustryListing> sectors;
  for (const Row& row : rows_) {
    if (IsSector(row.code)) sectors.push_back(Listing(row.code, row.name));
  }
  return sectors;
}

std::vector<IndustryListing> IndustryCodes::ListIndustries(std::optional<std::string_view> sector) const {
  const std::lock_guard lock(mutex_);
  // Without a sector the predicate is false for every row, so this is the end iterator. It is not
  // dereferenced then, because `!sector` below short-circuits.
  const auto sector_row = std::ranges::find_if(
      rows_, [&](const Row& row) { return sector && IsSector(row.code) && EqualsIgnoreCase(row.name, *sector); });
  if (sector && sector_row == rows_.end()) return {};

  std::vector<IndustryListing> industries;
  for (const Row& row : rows_) {
    // Division drops the last two digits: 101 and its sector 100 both give 1, while 201 gives 2.
    const bool wanted = !sector || row.code / kCodesPerSector == sector_row->code / kCodesPerSector;
    if (wanted && !IsSector(row.code)) industries.push_back(Listing(row.code, row.name));
  }
  return industries;
}

std::optional<std::string> IndustryCodes::GetIndustryName(int32_t code) const {
  const std::lock_guard lock(mutex_);
  const auto row = std::ranges::find(rows_, code, &Row::code);
  if (row == rows_.end()) return std::nullopt;
  return std::string(row->name);
}

int32_t IndustryCodes::GetIndustryCode(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  // When several rows share a name, sector or industry, the first in the file wins.
  const auto row = std::ranges::find_if(rows_, [&](const Row& each) { return EqualsIgnoreCase(each.name, name); });
  return row == rows_.end() ? kUnknownCode : row->code;
}

}  // namespace velmora
