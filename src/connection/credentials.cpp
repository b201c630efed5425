#include "connection/credentials.h"

#include <cstdint>

#include "foundation/settings.h"
#include "platform/password_hash.h"

namespace velmora {
namespace {

constexpr std::string_view kAlphabet = settings::kSaltAlphabet;
static_assert(kAlphabet.size() == 64);

std::string SaltFor(std::string_view user) {
  uint32_t hash = 0;
  // Characters count as signed, as they do on the server.
  for (const char c : user) hash = (hash + static_cast<uint32_t>(37 * static_cast<int8_t>(c))) * 41;
  return {kAlphabet[(hash >> 6) & 63], kAlphabet[hash & 63]};
}

}  // namespace

std::optional<std::string> HashLogonPassword(std::string_view user, std::string_view password) {
  return CryptPassword(std::string(password), SaltFor(user));
}

}  // namespace velmora
