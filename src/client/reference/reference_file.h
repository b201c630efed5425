#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The text of the first of `names` that can be read in `folder`. A user's own ".unf" file is named before the
// server's ".inf" file, which it overrides.
std::optional<std::string> ReadReferenceFile(const std::string& folder, std::initializer_list<std::string_view> names);

// The ETime value of 00:00 of a date written as yyyymmdd; nothing when there is no such ETime.
std::optional<uint32_t> DayOfDateNumber(int32_t yyyymmdd);

}  // namespace velmora
