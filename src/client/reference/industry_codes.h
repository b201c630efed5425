#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/memory.h"

namespace velmora {

// A sector or an industry as it is listed: "0101", "Oil".
struct IndustryListing {
  std::string code;
  std::string name;

  bool operator==(const IndustryListing&) const = default;
};

// The names of sectors (codes that are multiples of 100) and of their industries (the other codes of that hundred).
// Any thread may call; the lock is a leaf. Names are compared in any case.
class IndustryCodes {
 public:
  static constexpr std::string_view kFileName = "IndCodes.inf";
  static constexpr int32_t kUnknownCode = -1;

  // Replaces the table with the file in `folder`. Without that file the table stays as it is.
  void LoadIndCodes(const std::string& folder);
  void ClearIndustries();

  // Both in the order of the file. Without a sector, the industries of all sectors are listed.
  std::vector<IndustryListing> ListSectors() const;
  std::vector<IndustryListing> ListIndustries(std::optional<std::string_view> sector) const;

  // Both find sectors as well as industries.
  std::optional<std::string> GetIndustryName(int32_t code) const;
  int32_t GetIndustryCode(std::string_view name) const;

 private:
  struct Row {
    int32_t code;
    EString name;
  };

  mutable std::mutex mutex_;
  EVector<Row> rows_;
};

}  // namespace velmora
