#include "platform/internet.h"

#include <windows.h>

#include <wininet.h>

#include <array>
#include <memory>

namespace velmora {
namespace {

constexpr DWORD_PTR kContext = 1;
using Piece = std::array<uint8_t, 16 << 10>;

struct InternetCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// A session and its connection to one server.
class Connection {
 public:
  explicit Connection(const HttpRequest& request) : session_(OpenSession(request.agent.c_str())) {
    Connect(request.site, INTERNET_SERVICE_HTTP, nullptr, nullptr, 0, request.context);
  }

  // Has no handle either when the file's folder cannot be entered.
  explicit Connection(const FtpFile& remote) : session_(OpenSession(nullptr)) {
    const bool anonymous = remote.user.empty();
    Connect(remote.site, INTERNET_SERVICE_FTP, anonymous ? nullptr : remote.user.c_str(),
            anonymous ? nullptr : remote.password.c_str(), INTERNET_FLAG_PASSIVE, kContext);
    if (server_ && !remote.folder.empty() && !FtpSetCurrentDirectoryA(handle(), remote.folder.c_str())) server_.reset();
  }

  HINTERNET handle() const { return server_.get(); }

 private:
  static InternetHandle OpenSession(const char* agent) {
    InternetHandle session(InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return nullptr;
    DWORD millis = kInternetTimeoutSeconds * 1000;
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
      InternetSetOptionA(session.get(), option, &millis, sizeof millis);
    }
    return session;
  }

  void Connect(const Site& site, DWORD service, const char* user, const char* password, DWORD flags,
               DWORD_PTR context) {
    if (!session_ || !site.IsAdmitted()) return;
    server_.reset(
        InternetConnectA(session_.get(), site.host.c_str(), site.port, user, password, service, flags, context));
  }

  InternetHandle session_;
  InternetHandle server_;
};

const char* Verb(HttpMethod method) {
  return method == HttpMethod::kGet ? "GET" : method == HttpMethod::kHead ? "HEAD" : "POST";
}

DWORD RequestFlags(const HttpRequest& request) {
  return INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_UI |
         (request.read_cache ? 0 : INTERNET_FLAG_RELOAD) | (request.write_cache ? 0 : INTERNET_FLAG_NO_CACHE_WRITE);
}

bool Send(HINTERNET exchange, const HttpRequest& request) {
  std::string headers;
  for (const std::string& line : request.headers) headers += line + "\r\n";
  std::string body = request.body;
  return HttpSendRequestA(exchange, headers.c_str(), static_cast<DWORD>(headers.size()),
                          body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size()));
}

std::optional<DWORD> QueryNumber(HINTERNET exchange, DWORD what) {
  DWORD number = 0;
  DWORD size = sizeof number;
  if (!HttpQueryInfoA(exchange, what | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr)) return std::nullopt;
  return number;
}

std::string QueryRawHeaders(HINTERNET exchange) {
  DWORD size = 0;
  HttpQueryInfoA(exchange, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  std::string headers(size, '\0');
  const bool read = HttpQueryInfoA(exchange, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size, nullptr);
  return headers.substr(0, read ? size : 0);
}

// WinInet takes a connection that closes early for the end of the data, so the bytes are counted.
bool ReadToEnd(HINTERNET source, uint64_t promised, Download& download) {
  Piece piece;
  for (uint64_t total = 0;;) {
    DWORD read = 0;
    if (!InternetReadFile(source, piece.data(), static_cast<DWORD>(piece.size()), &read)) return false;
    if (read == 0) return total >= promised;
    if (!download.Take(std::span(piece).first(read))) return false;
    total += read;
  }
}

bool WriteToEnd(File& source, HINTERNET target) {
  Piece piece;
  for (;;) {
    const auto read = source.Read(piece);
    if (!read || *read == 0) return read.has_value();
    DWORD written = 0;
    if (!InternetWriteFile(target, piece.data(), static_cast<DWORD>(*read), &written) || written != *read) return false;
  }
}

InternetHandle OpenRemote(const Connection& connection, const FtpFile& remote, DWORD access) {
  if (!connection.handle()) return nullptr;
  return InternetHandle(FtpOpenFileA(connection.handle(), remote.name.c_str(), access,
                                     FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, kContext));
}

// 0 when the server does not tell.
uint64_t RemoteSize(HINTERNET file) {
  DWORD high = 0;
  const DWORD low = FtpGetFileSize(file, &high);
  return low == INVALID_FILE_SIZE ? 0 : uint64_t{high} << 32 | low;
}

}  // namespace

bool TransferHttp(const HttpRequest& request, Download& download) {
  const Connection connection(request);
  if (!connection.handle()) return false;
  const InternetHandle exchange(HttpOpenRequestA(connection.handle(), Verb(request.method), request.target.c_str(),
                                                 nullptr, nullptr, nullptr, RequestFlags(request), kContext));
  if (!exchange || !Send(exchange.get(), request)) return false;
  if (!download.Begin({QueryNumber(exchange.get(), HTTP_QUERY_STATUS_CODE), QueryRawHeaders(exchange.get())}))
    return false;
  return request.method == HttpMethod::kHead ||
         ReadToEnd(exchange.get(), QueryNumber(exchange.get(), HTTP_QUERY_CONTENT_LENGTH).value_or(0), download);
}

bool DownloadFtp(const FtpFile& remote, Download& download) {
  const Connection connection(remote);
  const InternetHandle file = OpenRemote(connection, remote, GENERIC_READ);
  return file && download.Begin({}) && ReadToEnd(file.get(), RemoteSize(file.get()), download);
}

bool UploadFtp(const FtpFile& remote, File& source) {
  const Connection connection(remote);
  InternetHandle file = OpenRemote(connection, remote, GENERIC_WRITE);
  return file && WriteToEnd(source, file.get()) && InternetCloseHandle(file.release());
}

}  // namespace velmora
