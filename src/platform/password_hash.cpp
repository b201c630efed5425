#include "platform/password_hash.h"

#include <crypt.h>

#include <memory>

namespace velmora {

std::optional<std::string> CryptPassword(const std::string& password, const std::string& salt) {
  const auto work_area = std::make_unique<crypt_data>();
  const char* const hash = crypt_r(password.c_str(), salt.c_str(), work_area.get());
  // A failure may also come as a text that begins with an asterisk.
  if (!hash || hash[0] == '*') return std::nullopt;
  return hash;
}

}  // namespace velmora
