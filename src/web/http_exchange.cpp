/*
 * Carries out an HTTP request and follows its redirects. Run() starts a transfer, during which
 * Begin() receives the response's head and decides whether the body may go to the destination. A
 * redirect leaves its target in location_, from which Run() prepares the next request; otherwise
 * ResultOf() turns the status and the destination's state into the result.
 */
#include "web/http_exchange.h"

#include "foundation/text.h"

namespace velmora {
namespace {

constexpr int kMostRedirects = 5;

enum HttpStatus {
  kMovedPermanently = 301,
  kFound = 302,
  kSeeOther = 303,
  kTemporaryRedirect = 307,
  kPermanentRedirect = 308,
  kFirstError = 400,
  kForbidden = 403,
  kNotFound = 404,
  kProxyAuthenticationRequired = 407,
};

bool RepeatsMethod(int status) { return status == kTemporaryRedirect || status == kPermanentRedirect; }

bool IsRedirect(int status) {
  return status == kMovedPermanently || status == kFound || status == kSeeOther || RepeatsMethod(status);
}

std::string FindLocation(std::string_view raw_headers) {
  for (const HttpHeader& header : SplitHeaders(raw_headers)) {
    if (EqualsIgnoreCase(header.name, "Location")) return std::string(Trim(header.value));
  }
  return "";
}

void RemoveHeader(HttpRequest& request, std::string_view name_and_colon) {
  std::erase_if(request.headers, [&](const std::string& line) { return line.starts_with(name_and_colon); });
}

}  // namespace

std::vector<HttpHeader> SplitHeaders(std::string_view raw_headers) {
  std::vector<HttpHeader> headers;
  for (const std::string_view line : SplitLines(raw_headers)) {
    // Only the first colon separates, so "Date: 10:30" gives the name "Date" and the value
    // "10:30". Lines without a colon, such as the status line, are passed over.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    headers.push_back({std::string(line.substr(0, colon)), std::string(TrimLeft(line.substr(colon + 1)))});
  }
  return headers;
}

WebResult HttpExchange::Run(Url url) {
  // Five redirects allow six requests in all; a sixth redirect ends in kConnectionFailed.
  for (int redirects = 0; redirects <= kMostRedirects; ++redirects) {
    request_.site = url.site;
    request_.target = EscapeTarget(url.target);
    location_.clear();
    const bool complete = TransferHttp(request_, *this);
    if (location_.empty()) return ResultOf(complete);

    const auto next = url.Follow(location_);
    if (!next || next->service != ServiceType::kHttp) break;
    // Must come before the next round replaces request_.site, with which the new site is compared.
    PrepareRedirect(next->site);
    url = *next;
  }
  return {WebError::kConnectionFailed};
}

bool HttpExchange::Begin(const HttpResponse& response) try {
  status_ = response.status.value_or(assumed_status_);
  raw_headers_ = response.raw_headers;
  if (IsRedirect(status_)) location_ = FindLocation(raw_headers_);
  // A redirect without a Location leaves location_ empty, so a 302 of that kind is accepted like
  // an ordinary response.
  return status_ < kFirstError && location_.empty() && destination_.Begin(response);
} catch (const std::bad_alloc&) {
  return false;
}

// A 401 is deliberately a plain failure, like every other error status.
WebResult HttpExchange::ResultOf(bool complete) const {
  if (status_ == kForbidden || status_ == kProxyAuthenticationRequired) return {WebError::kNotAuthorized};
  if (status_ == kNotFound) return {WebError::kNotFound};
  return destination_.ResultOf(complete);
}

void HttpExchange::PrepareRedirect(const Site& next) {
  // The logon is meant for the first site only. Once removed it stays away, even if a later
  // redirect leads back.
  if (next != request_.site) RemoveHeader(request_, "Authorization:");
  // After a 301, 302 or 303 a POST goes on as a GET without body or content type; 307 and 308
  // repeat it unchanged.
  if (request_.method == HttpMethod::kPost && !RepeatsMethod(status_)) {
    request_.method = HttpMethod::kGet;
    request_.body.clear();
    RemoveHeader(request_, "Content-Type:");
  }
}

}  // namespace velmora
