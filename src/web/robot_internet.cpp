/*
 * Offers HTTP and FTP transfers into strings or files, along with helpers for headers, robots
 * rules and Base64. The HTTP calls build a request with NewRequest(), choose a destination and
 * meet in Exchange(), which checks the options and the URL before HttpExchange does the work. The
 * FTP calls get their site, logon and path from LocateFtpFile(). Bad arguments are reported before
 * any transfer starts, and ReadHeaders() leaves its headers in headers_ for GetHeaderValue().
 */
#include "web/robot_internet.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "web/robots_rules.h"

namespace velmora {
namespace {

using Account = CRobotInternet::Account;

constexpr size_t kMostHeaders = 100;
constexpr size_t kStatusDigits = 3;

// Keeps a shortage of memory from leaving a request as an exception.
template <class Request>
WebResult Guarded(Request request) try {
  return request();
} catch (const std::bad_alloc&) {
  return {WebError::kConnectionFailed};
}

// Both may be empty, but a line break inside would end the line in which they are sent.
bool IsSendable(const Account& account) { return IsOneLine(account.user) && IsOneLine(account.password); }

bool IsUsable(std::string_view name) { return !name.empty() && IsOneLine(name); }

std::string BasicAuthorization(std::string_view header, const Account& account) {
  // Without a user no header is produced. User "a" with password "b" is sent as the encoding of
  // "a:b", which is "YTpi".
  if (account.user.empty()) return "";
  return std::string(header) + ": Basic " + CRobotInternet::EncodeBase64(account.user + ':' + account.password) +
         "\r\n";
}

std::optional<FtpFile> LocateFtpFile(std::string_view url_text, const Account& account) {
  const auto url = Url::Parse(NormalizeFtpUrl(url_text));
  if (!url) return std::nullopt;
  // A user in the URL replaces the whole account, so the URL's password counts even when it is
  // empty.
  const Account logon = url->user.empty() ? account : Account{url->user, url->password};
  const std::string path = Unescape(url->target);
  // The path is checked after unescaping, because an escaped line break shows only then.
  if (!IsSendable(logon) || !IsOneLine(path)) return std::nullopt;

  const size_t last_slash = path.rfind('/');
  // "/pub/a.txt" gives the folder "pub" and the name "a.txt". For "/a.txt" the slash is at 0, and
  // without the special case 0 - 1 would wrap and make the name the folder as well.
  const std::string folder = last_slash == 0 ? "" : path.substr(1, last_slash - 1);
  return FtpFile{url->site, logon.user, logon.password, folder, path.substr(last_slash + 1)};
}

}  // namespace

WebResult CRobotInternet::GetToString(std::string_view url, std::string& result) {
  return Guarded([&] {
    HttpRequest request = NewRequest(HttpMethod::kGet);
    request.read_cache = options_.read_cache;
    request.write_cache = options_.write_cache;
    // Each call gets a context number of its own. The cache options are applied here only; the
    // other requests keep the defaults of HttpRequest.
    request.context = ++sessions_;
    TextDestination text(result);
    return Exchange(url, std::move(request), text);
  });
}

WebResult CRobotInternet::GetToFile(std::string_view url, std::string_view local_path) {
  if (!IsUsable(local_path)) return {WebError::kInvalidParameter};
  return Guarded([&] {
    // The local file is not created here but when a response is accepted, so a 404 leaves an
    // existing file as it was.
    FileDestination file(local_path, WebError::kFileFault);
    return Exchange(url, NewRequest(HttpMethod::kGet), file);
  });
}

WebResult CRobotInternet::PostToString(std::string_view url, std::string_view form, std::string& result) {
  return Guarded([&] {
    // The copy has to be made before the next line, since TextDestination empties `result` as soon
    // as it is constructed.
    const std::string own_form(form);  // it may lie in `result`
    TextDestination text(result);
    return Post(url, own_form, text);
  });
}

WebResult CRobotInternet::PostToFile(std::string_view url, std::string_view form, std::string_view local_path) {
  if (!IsUsable(local_path)) return {WebError::kInvalidParameter};
  return Guarded([&] {
    FileDestination file(local_path, WebError::kFileFault);
    return Post(url, form, file);
  });
}

WebResult CRobotInternet::HeadRequest(std::string_view url, std::string& result) {
  return Guarded([&] {
    TextDestination text(result);
    std::string raw_headers;
    const WebResult outcome = Exchange(url, NewRequest(HttpMethod::kHead), text, kAssumeFailure, &raw_headers);
    if (!outcome) result = raw_headers;
    return outcome;
  });
}

WebResult CRobotInternet::ReadHeaders(std::string_view url, std::string& raw_headers) {
  // Cleared first, so that after a failure GetHeaderValue() finds nothing instead of the headers
  // of an earlier response.
  headers_.clear();
  raw_headers.clear();
  return Guarded([&] {
    std::string body;
    TextDestination unused(body);
    const WebResult outcome = Exchange(url, NewRequest(HttpMethod::kHead), unused, kAssumeSuccess, &raw_headers);
    if (!outcome) return outcome;
    if (!raw_headers.ends_with('\n')) raw_headers += '\n';
    headers_ = SplitHeaders(raw_headers);
    // Only the parsed list is cut to 100 headers; `raw_headers` keeps them all. The min() prevents
    // resize() from adding empty ones to a shorter list.
    headers_.resize(std::min(headers_.size(), kMostHeaders));
    return outcome;
  });
}

std::optional<std::string> CRobotInternet::GetHeaderValue(std::string_view name) const {
  // "Server:" and "Server" ask for the same header. The comparison is exact, case included, and
  // the first match wins.
  if (name.ends_with(':')) name.remove_suffix(1);
  const auto header = std::ranges::find(headers_, name, &HttpHeader::name);
  return header != headers_.end() ? std::optional(header->value) : std::nullopt;
}

WebResult CRobotInternet::FtpGetFile(std::string_view url, const Account& account, std::string_view local_path) {
  if (Trim(url).empty() || !IsUsable(local_path) || !IsSendable(account)) return {WebError::kInvalidParameter};
  return Guarded([&]() -> WebResult {
    const auto remote = LocateFtpFile(url, account);
    // A URL that ends in a slash names a folder and leaves no file to fetch.
    if (!remote || remote->name.empty()) return {WebError::kInvalidUrl};
    FileDestination file(local_path, WebError::kDiskError);
    return file.ResultOf(DownloadFtp(*remote, file));
  });
}

WebResult CRobotInternet::FtpPutFile(std::string_view url, const Account& account, std::string_view local_path,
                                     std::string_view remote_name) {
  const std::string_view names[] = {account.user, account.password, local_path, remote_name};
  // Unlike a download, an upload needs a user and a password in `account`, even if the URL brings
  // its own.
  if (Trim(url).empty() || !std::ranges::all_of(names, IsUsable)) return {WebError::kInvalidParameter};
  return Guarded([&]() -> WebResult {
    const std::string path(local_path);
    if (!Files().Exists(path)) return {WebError::kNotFound};
    auto remote = LocateFtpFile(url, account);
    if (!remote) return {WebError::kInvalidUrl};
    // The URL supplies only the folder, and whatever follows its last slash is replaced. A path of
    // "/in/" therefore means the folder "in", while "/in" means an empty folder and loses its
    // name.
    remote->name = remote_name;
    File source = File::Open(path, OpenMode::kRead);
    return {source && UploadFtp(*remote, source) ? WebError::kNone : WebError::kConnectionFailed};
  });
}

bool CRobotInternet::IsPathDisallowed(std::string_view robots_text, std::string_view url) const {
  const auto directory = GetUrlDirectory(url);
  if (!directory) return false;
  if (!options_.user_agent.empty()) {
    // Rules that give an answer for the robot's own name are final, whether they bar or allow.
    // Those for "*" are asked only when there is no such answer.
    if (const auto barred = CheckRobotsRules(robots_text, options_.user_agent, *directory)) return *barred;
  }
  return CheckRobotsRules(robots_text, "*", *directory).value_or(false);
}

std::string CRobotInternet::BuildRequestHeaders() const {
  std::string headers = "Accept: */*\r\n";
  // The proxy's logon is sent only under the basic scheme, whereas the server's goes along
  // whenever a user is set.
  if (options_.proxy_scheme == "basic") headers += BasicAuthorization("Proxy-authorization", options_.proxy);
  return headers + BasicAuthorization("Authorization", options_.server) + "\r\n";
}

std::optional<CRobotInternet::StatusLine> CRobotInternet::ParseStatusLine(std::string_view text) {
  // The prefix may stand anywhere in the text, and the first one is looked for in the whole text
  // before the second is tried. "HTTP Error 404" gives the code 404.
  for (const std::string_view prefix : {"HTTP/1.0 ", "HTTP Error "}) {
    const size_t at = text.find(prefix);
    if (at == std::string_view::npos) continue;
    const int code = ParseInt(text.substr(at + prefix.size(), kStatusDigits));
    return StatusLine{code, StatusText(code)};
  }
  return std::nullopt;
}

ServiceType CRobotInternet::GetServiceType(std::string_view url) {
  const auto parsed = Url::Parse(NormalizeHttpUrl(url));
  return parsed ? parsed->service : ServiceType::kUnknown;
}

std::string CRobotInternet::EncodeBase64(std::string_view bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t start = 0; start < bytes.size(); start += 3) {
    const auto group = AsBytes(bytes.substr(start, 3));
    uint32_t bits = 0;
    // Three bytes form 24 bits, with zeros in place of missing ones.
    for (size_t i = 0; i < 3; ++i) bits = bits << 8 | (i < group.size() ? group[i] : 0);
    // A group of n bytes fills n + 1 characters and the rest is padding. The single byte "M"
    // (0x4D) becomes 0x4D0000, whose first two sixes of bits are 19 and 16, hence "TQ==".
    for (size_t i = 0; i < 4; ++i) text += i <= group.size() ? kAlphabet[bits >> (18 - 6 * i) & 63] : '=';
  }
  return text;
}

HttpRequest CRobotInternet::NewRequest(HttpMethod method) const {
  HttpRequest request{.method = method, .agent = options_.user_agent};
  // HttpExchange removes this header and "Authorization:" on some redirects by comparing the start
  // of the line, case included, so the spelling must be the same in both places.
  if (method == HttpMethod::kPost) request.headers.emplace_back("Content-Type: application/x-www-form-urlencoded");
  const std::string headers = BuildRequestHeaders();
  for (const std::string_view line : SplitLines(headers)) {
    // Drops the empty line that ends the block from BuildRequestHeaders(); the request holds one
    // header per element, without line ends.
    if (!line.empty()) request.headers.emplace_back(line);
  }
  return request;
}

WebResult CRobotInternet::Post(std::string_view url, std::string_view form, Destination& destination) {
  // An empty form is refused before anything is sent.
  if (form.empty()) return {WebError::kInvalidParameter};
  HttpRequest request = NewRequest(HttpMethod::kPost);
  request.body = form;
  return Exchange(url, std::move(request), destination);
}

WebResult CRobotInternet::Exchange(std::string_view url, HttpRequest request, Destination& destination,
                                   int assumed_status, std::string* raw_headers) const {
  // These options go into the request's headers, so they are checked for line breaks before each
  // exchange.
  const bool sendable = IsOneLine(options_.user_agent) && IsSendable(options_.server) && IsSendable(options_.proxy);
  if (Trim(url).empty() || !sendable) return {WebError::kInvalidParameter};
  const auto parsed = Url::Parse(NormalizeHttpUrl(url));
  if (!parsed || parsed->service != ServiceType::kHttp) return {WebError::kInvalidUrl};

  HttpExchange exchange(std::move(request), destination, assumed_status);
  const WebResult outcome = exchange.Run(*parsed);
  // The headers are handed over after a failure too, provided that the exchange was run; the early
  // returns above leave `raw_headers` untouched.
  if (raw_headers) *raw_headers = exchange.raw_headers();
  return outcome;
}

}  // namespace velmora
