#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/internet.h"

namespace velmora {

enum class ServiceType { kUnknown, kFtp, kGopher, kHttp, kHttps, kFile };

// "scheme://[user[:password]@]host[:port][/path][?query][#fragment]", taken apart.
struct Url {
  // Nothing for any other form, and for a text with a control character.
  static std::optional<Url> Parse(std::string_view text);

  // What the "Location" of a redirect from here stands for.
  std::optional<Url> Follow(std::string_view location) const;

  // The target without its query.
  std::string_view path() const { return std::string_view(target).substr(0, target.find('?')); }

  ServiceType service = ServiceType::kUnknown;
  std::string user;
  std::string password;
  Site site;
  std::string target;  // path and query as written; begins with '/'
};

// The text trimmed, with a scheme in front when it has none.
std::string NormalizeHttpUrl(std::string_view text);
std::string NormalizeFtpUrl(std::string_view text);

// Turns blanks and bytes above 127 into "%XX", and any "%XX" back into its byte.
std::string EscapeTarget(std::string_view target);
std::string Unescape(std::string_view text);

// Whether the text holds no CR, LF or zero byte, any of which would end a header or a command.
constexpr bool IsOneLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace velmora
