#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// A number from the current user's registry: a DWORD, or the first four bytes of a binary value. Nothing on systems
// without a registry.
std::optional<uint32_t> ReadUserRegistryNumber(const std::string& key, const std::string& value_name);

}  // namespace velmora
