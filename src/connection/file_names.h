// What a peer may name. The rules are those of Windows on every system.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora {

inline constexpr size_t kLongestPath = 259;

// The name without folders or drive. Nothing when that does not plainly name one file: when it is empty, is a device,
// holds wildcards or control characters, or ends in a dot or a blank, which Windows would drop.
std::optional<std::string_view> PlainFileName(std::string_view name);

// Whether a plain name could lead to the configuration file, which holds the password's hash, or to a copy of it.
bool MayHoldCredentials(std::string_view plain_name);

}  // namespace velmora
