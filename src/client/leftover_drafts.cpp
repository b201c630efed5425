#include "client/leftover_drafts.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/process.h"

namespace velmora {
namespace {

std::optional<uint32_t> WriterOf(std::string_view name, std::string_view prefix, DraftTail tail) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const std::string_view digits = tail == DraftTail::kNone ? rest : rest.substr(0, rest.find('-'));
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return IsDigit(c); })) return std::nullopt;
  const auto number = ParseExactInt(digits);
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*number);
}

}  // namespace

void RemoveLeftoverDrafts(const std::string& folder, std::string_view prefix, DraftTail tail) {
  for (const std::string& name : Files().List(folder)) {
    const auto writer = WriterOf(name, prefix, tail);
    if (writer && !IsProcessAlive(*writer)) Files().Remove(JoinPath(folder, name));
  }
}

}  // namespace velmora
