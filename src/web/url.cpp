#include "web/url.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "foundation/numbers.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr size_t kNowhere = std::string_view::npos;

struct Scheme {
  std::string_view prefix;
  ServiceType service;
  uint16_t port;
};

constexpr Scheme kSchemes[] = {
    {"http://", ServiceType::kHttp, 80},     {"https://", ServiceType::kHttps, 443}, {"ftp://", ServiceType::kFtp, 21},
    {"gopher://", ServiceType::kGopher, 70}, {"file://", ServiceType::kFile, 0},
};

// What stands before and after the character at `at`; all and nothing when there is none.
std::pair<std::string_view, std::string_view> SplitAround(std::string_view text, size_t at) {
  return {text.substr(0, at), at == kNowhere ? "" : text.substr(at + 1)};
}

bool IsHostName(std::string_view host) {
  return std::ranges::all_of(host,
                             [](char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '-' || c == '_'; });
}

bool ReadAuthority(std::string_view authority, Url& url) {
  if (const size_t at = authority.rfind('@'); at != kNowhere) {
    const std::string_view credentials = authority.substr(0, at);
    const auto [user, password] = SplitAround(credentials, credentials.find(':'));
    url.user = Unescape(user);
    url.password = Unescape(password);
    authority.remove_prefix(at + 1);
  }
  const auto [host, port_text] = SplitAround(authority, authority.find(':'));
  url.site.host = ToLower(host);
  if (!port_text.empty()) {
    const int64_t port = ParseExactInt(port_text).value_or(0);
    if (port < 1 || port > UINT16_MAX) return false;
    url.site.port = static_cast<uint16_t>(port);
  }
  return IsHostName(host) && (!host.empty() || url.service == ServiceType::kFile);
}

std::optional<char> HexPair(std::string_view digits) {
  uint8_t value = 0;
  const char* const end = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
  return end - digits.data() == 2 ? std::optional(static_cast<char>(value)) : std::nullopt;
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view text) {
  if (std::ranges::any_of(text, [](uint8_t c) { return c < ' '; })) return std::nullopt;
  const auto scheme =
      std::ranges::find_if(kSchemes, [&](const Scheme& s) { return StartsWithIgnoreCase(text, s.prefix); });
  if (scheme == std::end(kSchemes)) return std::nullopt;

  const std::string_view rest = text.substr(0, text.find('#')).substr(scheme->prefix.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
  Url url{
      .service = scheme->service, .site = {.port = scheme->port}, .target = std::string(rest.substr(authority.size()))};
  if (!url.target.starts_with('/')) url.target.insert(0, "/");
  if (!ReadAuthority(authority, url)) return std::nullopt;
  return url;
}

std::optional<Url> Url::Follow(std::string_view location) const {
  const size_t mark = location.find_first_of(":/?#");
  if (mark != kNowhere && location[mark] == ':') return Parse(location);
  if (location.starts_with("//")) return Parse(Format("http:%s", location));

  std::string_view base = path();
  if (location.starts_with('/')) {
    base = "";
  } else if (!location.starts_with('?')) {
    base = base.substr(0, base.rfind('/') + 1);
  }
  return Parse(Format("http://%s:%u%s%s", std::string_view(site.host), site.port, base, location));
}

std::string NormalizeHttpUrl(std::string_view text) {
  text = Trim(text);
  const bool has_scheme = text.find(':') != kNowhere;
  return std::string(has_scheme ? "" : text.starts_with('/') ? "http:" : "http://").append(text);
}

std::string NormalizeFtpUrl(std::string_view text) {
  text = Trim(text);
  const bool has_scheme = StartsWithIgnoreCase(text, "ftp:");
  return std::string(has_scheme ? "" : text.starts_with("//") ? "ftp:" : "ftp://").append(text);
}

std::string EscapeTarget(std::string_view target) {
  std::string escaped;
  for (const uint8_t c : target) escaped += Format(c > ' ' && c <= '~' ? "%c" : "%%%02X", c);
  return escaped;
}

std::string Unescape(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const auto byte = text.front() == '%' ? HexPair(text.substr(1, 2)) : std::nullopt;
    plain += byte.value_or(text.front());
    text.remove_prefix(byte ? 3 : 1);
  }
  return plain;
}

}  // namespace velmora
