#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/http_exchange.h"
#include "web/url.h"
#include "web/web_result.h"

namespace velmora {

// Fetches and sends documents over HTTP and FTP. Requests block their thread, and one object serves one thread.
// A local file is touched only once the server has accepted the request; a broken transfer keeps what was read.
class CRobotInternet {
 public:
  struct Account {
    std::string user;
    std::string password;
  };

  struct Options {
    bool read_cache = false;   // for GetToString
    bool write_cache = false;  // for GetToString
    std::string proxy_scheme;  // "basic" sends the proxy's account
    Account proxy;
    Account server;  // for HTTP only
    std::string user_agent = "Mozilla";
  };

  struct StatusLine {
    int code;
    std::string text;
  };

  Options& options() { return options_; }

  WebResult GetToString(std::string_view url, std::string& result);
  WebResult GetToFile(std::string_view url, std::string_view local_path);
  WebResult PostToString(std::string_view url, std::string_view form, std::string& result);
  WebResult PostToFile(std::string_view url, std::string_view form, std::string_view local_path);

  // After an error status `result` holds the response's headers.
  WebResult HeadRequest(std::string_view url, std::string& result);
  // Also keeps the first 100 headers for GetHeaderValue.
  WebResult ReadHeaders(std::string_view url, std::string& raw_headers);
  // The name is compared exactly, but may end with a colon.
  std::optional<std::string> GetHeaderValue(std::string_view name) const;

  // An account inside the URL goes before `account`; without either the logon is anonymous.
  static WebResult FtpGetFile(std::string_view url, const Account& account, std::string_view local_path);
  // Into the folder that the URL's path names up to its last '/'.
  static WebResult FtpPutFile(std::string_view url, const Account& account, std::string_view local_path,
                              std::string_view remote_name);

  // By the section for the user agent, or else that for "*".
  bool IsPathDisallowed(std::string_view robots_text, std::string_view url) const;

  std::string BuildRequestHeaders() const;

  // Knows "HTTP/1.0 " and "HTTP Error ", and no later version.
  static std::optional<StatusLine> ParseStatusLine(std::string_view text);
  static ServiceType GetServiceType(std::string_view url);
  static std::string EncodeBase64(std::string_view bytes);

 private:
  static constexpr int kAssumeSuccess = 200;
  static constexpr int kAssumeFailure = 400;

  HttpRequest NewRequest(HttpMethod method) const;
  WebResult Post(std::string_view url, std::string_view form, Destination& destination);
  WebResult Exchange(std::string_view url, HttpRequest request, Destination& destination,
                     int assumed_status = kAssumeSuccess, std::string* raw_headers = nullptr) const;

  Options options_;
  uint32_t sessions_ = 0;
  std::vector<HttpHeader> headers_;
};

}  // namespace velmora
