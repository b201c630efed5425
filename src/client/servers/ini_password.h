#pragma once

#include <string>
#include <string_view>

// The hashed password as the configuration file shows it. This is a disguise, not a protection: what protects it is
// that only its owner can read the file. The result ends at the first character that no hash can hold.

namespace velmora {

std::string EncodeIniPassword(std::string_view hashed_password);
std::string DecodeIniPassword(std::string_view encoded);

}  // namespace velmora
