#pragma once

#include <optional>
#include <string>

namespace velmora {

// crypt() by the traditional DES method: the two characters of the salt, then eleven of the hash. Any thread may call.
std::optional<std::string> CryptPassword(const std::string& password, const std::string& salt);

}  // namespace velmora
