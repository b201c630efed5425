#include "client/reference/reference_file.h"

#include "foundation/etime.h"
#include "platform/file.h"
#include "platform/path.h"

namespace velmora {

std::optional<std::string> ReadReferenceFile(const std::string& folder, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (auto text = ReadFileText(JoinPath(folder, name))) return text;
  }
  return std::nullopt;
}

std::optional<uint32_t> DayOfDateNumber(int32_t yyyymmdd) {
  return ETime().SetDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

}  // namespace velmora
