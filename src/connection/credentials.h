#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A longer user name or password is refused.
inline constexpr size_t kLongestCredential = 63;

struct Credentials {
  std::string user;
  std::string password;
  std::string hashed_password;

  bool operator==(const Credentials&) const = default;
};

// The 13 characters that stand for the password on the wire: crypt() with a salt derived from the user name.
std::optional<std::string> HashLogonPassword(std::string_view user, std::string_view password);

}  // namespace velmora
