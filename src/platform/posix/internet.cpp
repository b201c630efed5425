#include "platform/internet.h"

#include <curl/curl.h>

#include <memory>
#include <new>
#include <utility>

namespace velmora {
namespace {

// One transfer with libcurl, which is started for its duration only.
class Transfer {
 public:
  Transfer()
      : started_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK), curl_(started_ ? curl_easy_init() : nullptr) {
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_CONNECTTIMEOUT, kInternetTimeoutSeconds);
    Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, kInternetTimeoutSeconds);
    Set(CURLOPT_LOW_SPEED_TIME, kInternetTimeoutSeconds);
    Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  }
  ~Transfer() {
    curl_easy_cleanup(curl_);
    curl_slist_free_all(headers_);
    if (started_) curl_global_cleanup();
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  template <class Value>
  void Set(CURLoption option, Value value) {
    sound_ = sound_ && curl_ && curl_easy_setopt(curl_, option, value) == CURLE_OK;
  }

  void AddHeader(const std::string& line) {
    curl_slist* const longer = curl_slist_append(headers_, line.c_str());
    sound_ = sound_ && longer;
    if (longer) Set(CURLOPT_HTTPHEADER, headers_ = longer);
  }

  void AimAt(const char* scheme, const Site& site, const std::string& target) {
    sound_ = sound_ && site.IsAdmitted();
    Set(CURLOPT_PROTOCOLS_STR, scheme);
    Set(CURLOPT_URL, (scheme + ("://" + site.host) + ':' + std::to_string(site.port) + target).c_str());
  }

  void AimAt(const FtpFile& remote) {
    AimAt("ftp", remote.site, (remote.folder.empty() ? "" : '/' + Escape(remote.folder)) + '/' + Escape(remote.name));
    if (remote.user.empty()) return;
    Set(CURLOPT_USERNAME, remote.user.c_str());
    Set(CURLOPT_PASSWORD, remote.password.c_str());
  }

  void CollectHttpHeaders() {
    Set(CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    Set(CURLOPT_HEADERDATA, this);
  }

  bool Run() { return sound_ && curl_easy_perform(curl_) == CURLE_OK; }

  bool RunInto(Download& download) {
    download_ = &download;
    Set(CURLOPT_WRITEFUNCTION, &OnBytes);
    Set(CURLOPT_WRITEDATA, this);
    return Run() && BeginOnce();
  }

 private:
  std::string Escape(const std::string& text) {
    const std::unique_ptr<char, void (*)(void*)> escaped(curl_easy_escape(curl_, text.c_str(), 0), curl_free);
    sound_ = sound_ && escaped;
    return escaped ? escaped.get() : "";
  }

  bool BeginOnce() {
    if (std::exchange(begun_, true)) return true;
    long status = 0;
    if (!response_.raw_headers.empty()) curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    if (status != 0) response_.status = static_cast<int>(status);
    return download_->Begin(response_);
  }

  static size_t OnHeaderLine(char* text, size_t, size_t length, void* self) try {
    const std::string_view line(text, length);
    std::string& headers = static_cast<Transfer*>(self)->response_.raw_headers;
    if (line.starts_with("HTTP/")) headers.clear();  // what came before was an interim response
    headers += line;
    return length;
  } catch (const std::bad_alloc&) {
    return CURL_WRITEFUNC_ERROR;
  }

  static size_t OnBytes(char* bytes, size_t, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const bool taken = transfer.BeginOnce() && transfer.download_->Take({reinterpret_cast<uint8_t*>(bytes), count});
    return taken ? count : CURL_WRITEFUNC_ERROR;
  }

  const bool started_;
  CURL* const curl_;
  curl_slist* headers_ = nullptr;
  bool sound_ = true;
  Download* download_ = nullptr;
  HttpResponse response_;
  bool begun_ = false;
};

size_t ReadSource(char* bytes, size_t, size_t count, void* source) {
  return static_cast<File*>(source)->Read({reinterpret_cast<uint8_t*>(bytes), count}).value_or(CURL_READFUNC_ABORT);
}

}  // namespace

bool TransferHttp(const HttpRequest& request, Download& download) {
  Transfer transfer;
  transfer.AimAt("http", request.site, request.target);
  transfer.Set(CURLOPT_USERAGENT, request.agent.c_str());
  for (const std::string& line : request.headers) transfer.AddHeader(line);
  if (request.method == HttpMethod::kHead) transfer.Set(CURLOPT_NOBODY, 1L);
  if (request.method == HttpMethod::kPost) {
    transfer.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    transfer.Set(CURLOPT_POSTFIELDS, request.body.data());
  }
  transfer.CollectHttpHeaders();
  return transfer.RunInto(download);
}

bool DownloadFtp(const FtpFile& remote, Download& download) {
  Transfer transfer;
  transfer.AimAt(remote);
  return transfer.RunInto(download);
}

bool UploadFtp(const FtpFile& remote, File& source) {
  Transfer transfer;
  transfer.AimAt(remote);
  transfer.Set(CURLOPT_UPLOAD, 1L);
  transfer.Set(CURLOPT_READFUNCTION, &ReadSource);
  transfer.Set(CURLOPT_READDATA, &source);
  return transfer.Run();
}

}  // namespace velmora
