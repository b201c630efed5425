#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The directory that a URL names or lies in, ending with '/'. Nothing for a text that is no URL.
std::optional<std::string> GetUrlDirectory(std::string_view url);

// Whether the agent's section of a robots.txt bars the path, ignoring case; nothing when the agent has no section.
std::optional<bool> CheckRobotsRules(std::string_view robots_text, std::string_view agent, std::string_view path);

}  // namespace velmora
