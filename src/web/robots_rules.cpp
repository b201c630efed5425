#include "web/robots_rules.h"

#include "foundation/text.h"
#include "web/url.h"

namespace velmora {
namespace {

constexpr std::string_view kAgentKey = "user-agent:";
constexpr std::string_view kDisallowKey = "disallow:";

// Drops the text up to and including the next `key`; false when there is none.
bool SkipPast(std::string_view& text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return false;
  text.remove_prefix(at + key.size());
  return true;
}

std::string AsDirectory(std::string_view path) { return std::string(path) + (path.ends_with('/') ? "" : "/"); }

bool SectionBars(std::string_view section, std::string_view path) {
  while (SkipPast(section, kDisallowKey)) {
    const std::string_view barred = Trim(section.substr(0, section.find_first_of("\r\n")));
    if (!barred.empty() && path.starts_with(AsDirectory(barred))) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> GetUrlDirectory(std::string_view url) {
  const auto parsed = Url::Parse(NormalizeHttpUrl(url));
  if (!parsed) return std::nullopt;
  const std::string_view path = parsed->target;
  const bool names_a_file = path.find('.') != std::string_view::npos;
  return AsDirectory(names_a_file ? path.substr(0, path.rfind('/') + 1) : path);
}

std::optional<bool> CheckRobotsRules(std::string_view robots_text, std::string_view agent, std::string_view path) {
  const std::string rules = ToLower(robots_text);
  for (std::string_view rest = rules; SkipPast(rest, kAgentKey);) {
    if (StartsWithIgnoreCase(TrimLeft(rest), agent))
      return SectionBars(rest.substr(0, rest.find(kAgentKey)), ToLower(path));
  }
  return std::nullopt;
}

}  // namespace velmora
