#pragma once

#include <optional>
#include <string_view>

// Parameters written as KEY=VALUE. A value runs to the next '&' or the end, and is a view into the text.
// A text whose first non-blank character is '/' is a comment and has none.

namespace velmora {

// Only the key's first occurrence counts: "&Chunk" is not found in "&Chunks=5&Chunk=3".
std::optional<std::string_view> FindParam(std::string_view text, std::string_view key);

// The key, in any case, must begin the text (after blanks).
std::optional<std::string_view> FindParamPrefix(std::string_view text, std::string_view key);

// A value that begins with '0' or "false" is false, with another digit or "true" true; anything else is `fallback`.
bool FindParamBool(std::string_view text, std::string_view key, bool fallback);

}  // namespace velmora
