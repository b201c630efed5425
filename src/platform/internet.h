// HTTP and FTP transfers: libcurl on Linux, WinInet on Windows. Each call blocks its thread until the transfer has
// ended or the server has been silent for kInternetTimeoutSeconds. No text may hold a CR, an LF or a zero byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/network.h"

namespace velmora {

inline constexpr long kInternetTimeoutSeconds = 60;

struct Site {
  std::string host;
  uint16_t port = 0;

  // Asks the network gate. A name is looked up later, by the transfer or its proxy, and counts as no address here.
  bool IsAdmitted() const { return velmora::IsAdmitted({Ipv4Address::Parse(host).value_or(Ipv4Address()), port}); }

  bool operator==(const Site&) const = default;
};

enum class HttpMethod { kGet, kHead, kPost };

struct HttpRequest {
  HttpMethod method = HttpMethod::kGet;
  Site site;
  std::string target;  // path and query, escaped
  std::string agent;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // any bytes

  // Only Windows has a cache and session contexts.
  bool read_cache = false;
  bool write_cache = false;
  uint32_t context = 1;
};

struct HttpResponse {
  std::optional<int> status;
  std::string raw_headers;  // the status line and the header lines, with their line ends
};

// Where a download goes. Answering false ends the transfer. Must not throw.
class Download {
 public:
  // The server has answered, or (FTP, with an empty response) has agreed to send. Called once, before any bytes.
  virtual bool Begin(const HttpResponse& response) = 0;
  virtual bool Take(std::span<const uint8_t> bytes) = 0;

 protected:
  ~Download() = default;
};

// One request and its response; redirects are not followed. True when the whole body was taken.
[[nodiscard]] bool TransferHttp(const HttpRequest& request, Download& download);

struct FtpFile {
  Site site;
  std::string user;  // empty for an anonymous logon
  std::string password;
  std::string folder;  // below the account's own; may be empty
  std::string name;
};

[[nodiscard]] bool DownloadFtp(const FtpFile& remote, Download& download);
// Uploads nothing when the folder cannot be entered.
[[nodiscard]] bool UploadFtp(const FtpFile& remote, File& source);

}  // namespace velmora
