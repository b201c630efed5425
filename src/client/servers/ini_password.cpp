#include "client/servers/ini_password.h"

#include <algorithm>

#include "foundation/settings.h"

namespace velmora {
namespace {

static_assert(std::ranges::is_permutation(settings::kPasswordSubstitution, settings::kSaltAlphabet),
              "VELMORA_PASSWORD_SUBSTITUTION must hold each character of the salt alphabet once");

std::string Substitute(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (const char c : text) {
    const size_t position = from.find(c);
    if (position == std::string_view::npos) break;
    result += to[position];
  }
  return result;
}

}  // namespace

std::string EncodeIniPassword(std::string_view hashed_password) {
  return Substitute(hashed_password, settings::kSaltAlphabet, settings::kPasswordSubstitution);
}

std::string DecodeIniPassword(std::string_view encoded) {
  return Substitute(encoded, settings::kPasswordSubstitution, settings::kSaltAlphabet);
}

}  // namespace velmora
